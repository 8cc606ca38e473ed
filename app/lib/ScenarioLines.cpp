/*
 * Tracks each scenario line through a small state machine. Add hands out an id, and the later
 * calls use it to find the entry and move its status under guards. Failed is final: no other call
 * moves an entry out of it.
 */
#include "app/lib/ScenarioLines.h"

#include <utility>

namespace app {

int ScenarioLines::Add(std::string where, std::string text, double at) {
    Entry e;
    e.where = std::move(where);
    e.text = std::move(text);
    e.at = at;
    entries_.push_back(std::move(e));
    // The id is the index plus one: the first entry, at index 0, gets 1. Nothing is erased, so an
    // id stays good.
    return static_cast<int>(entries_.size());
}

ScenarioLines::Entry* ScenarioLines::Find(int id) {
    // Zero must be caught here: it would pass the size test and then wrap round to a huge index.
    if (id <= 0 || static_cast<std::size_t>(id) > entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(id - 1)];
}

void ScenarioLines::Ran(int id) {
    if (Entry* e = Find(id)) {
        e->ranAt = engine_.Time().realTime();
        // The action may already have set Failed or OnItsWay; only an untouched entry becomes
        // Done.
        if (e->status == Status::NotReached) e->status = Status::Done;
    }
}

void ScenarioLines::Failed(int id) {
    if (Entry* e = Find(id)) {
        // Keeps the time Ran stored, if that came first.
        if (e->ranAt < 0) e->ranAt = engine_.Time().realTime();
        e->status = Status::Failed;
    }
}

void ScenarioLines::OnItsWay(int id) {
    if (Entry* e = Find(id); e && e->status != Status::Failed) e->status = Status::OnItsWay;
}

void ScenarioLines::Arrived(int id) {
    // A repeated or late arrival changes nothing, so the first arrival time stands.
    if (Entry* e = Find(id); e && e->status == Status::OnItsWay) {
        e->status = Status::Done;
        e->arrivedAt = engine_.Time().realTime();
    }
}

void ScenarioLines::NotArrived(int id, std::string why) {
    if (Entry* e = Find(id); e && e->status == Status::OnItsWay) {
        e->status = Status::NotArrived;
        e->note = std::move(why);
    }
}

std::string ScenarioLines::Where(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > entries_.size()) return {};
    return entries_[static_cast<std::size_t>(id - 1)].where;
}

std::vector<ScenarioLines::Entry> ScenarioLines::AtEnd() const {
    // Works on a copy, so asking during a run does not end a move.
    std::vector<Entry> out = entries_;
    for (Entry& e : out) {
        if (e.status != Status::OnItsWay) continue;
        e.status = Status::NotArrived;
        e.note = "on its way when the run ended";
    }
    return out;
}

const char* ToString(ScenarioLines::Status status) {
    switch (status) {
        case ScenarioLines::Status::Done:
            return "done";
        case ScenarioLines::Status::Failed:
            return "failed";
        case ScenarioLines::Status::OnItsWay:
            return "on its way";
        case ScenarioLines::Status::NotArrived:
            return "not arrived";
        case ScenarioLines::Status::NotReached:
            break;
    }
    return "not reached";
}

}  // namespace app
