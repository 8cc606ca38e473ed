/*
 * Turns what a run left behind into an account of its scenario, and captures the run's error
 * lines. Of takes a snapshot from the engine's services; the counts, the JSON, the summary and the
 * stderr lines are worked out from that snapshot alone, so Of belongs after the run has ended.
 * ErrorLines works live instead: it sits in the log's sink chain from construction to destruction
 * and guards its list with a mutex.
 */
#include "app/lib/ScriptAccounting.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Text.h"

namespace app {
namespace {

// Rounds to the nearest millisecond but stays in seconds: 31.50049 gives round(31500.49) / 1000 =
// 31.5.
double Millis(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* StatusText(ScriptAccount::Status status) {
    switch (status) {
        case ScriptAccount::Status::Used:
            return "used";
        case ScriptAccount::Status::Unused:
            return "unused";
        case ScriptAccount::Status::NotReached:
            break;
    }
    return "not reached";
}

nlohmann::json Scripted(const ScriptAccount::Line& line) {
    const vendors::ScriptLedger::Entry& e = line.entry;
    nlohmann::json j{{"line", e.where}, {"text", e.text}, {"status", StatusText(line.status)}};
    // Keys are left out rather than written as null or zero, so an answer neither set nor used has
    // just line, text and status.
    if (e.set) j["setAt"] = Millis(e.setAt);
    if (e.uses > 0) {
        j["usedAt"] = Millis(e.usedAt);
        j["request"] = e.request;
        j["uses"] = e.uses;
    }
    return j;
}

}  // namespace

// Adds one entry per call, so a step that fails twice is listed twice.
void ScenarioFailures::Add(std::string where, std::string text, std::string problem) {
    entries_.push_back(
        {std::move(where), std::move(text), std::move(problem), engine_.Time().realTime()});
}

ScriptAccount ScriptAccount::Of(engine::Engine& engine) {
    ScriptAccount account;
    // A service that is not found leaves its part of the account empty, which the writers below
    // take as nothing to report.
    if (const auto* ledger = engine.FindService<vendors::ScriptLedger>()) {
        for (const auto& e : ledger->entries()) {
            // Uses decide before set does: uses 2 is Used, uses 0 with set true is Unused, uses 0
            // with set false is NotReached.
            const Status status = e.uses > 0 ? Status::Used
                                  : e.set    ? Status::Unused
                                             : Status::NotReached;
            account.scripted.push_back({e, status});
        }
    }
    if (const auto* failures = engine.FindService<ScenarioFailures>()) {
        account.failed = failures->entries();
    }
    // AtEnd has turned moves still on their way into NotArrived, so OnItsWay needs no count in the
    // reports.
    if (const auto* lines = engine.FindService<ScenarioLines>()) account.lines = lines->AtEnd();
    return account;
}

std::size_t ScriptAccount::Counted(Status status) const {
    std::size_t n = 0;
    for (const Line& line : scripted) n += line.status == status ? 1 : 0;
    return n;
}

std::size_t ScriptAccount::Counted(ScenarioLines::Status status) const {
    std::size_t n = 0;
    for (const ScenarioLines::Entry& line : lines) n += line.status == status ? 1 : 0;
    return n;
}

// Empty exactly when WentWrong is false, since both test the same two things; a change to one
// needs the same change in the other.
std::string ScriptAccount::Problem() const {
    std::string out;
    if (const std::size_t unused = Counted(Status::Unused); unused > 0) {
        out = Count(unused, "scripted answer unused", "scripted answers unused");
    }
    if (!failed.empty()) {
        out += (out.empty() ? "" : ", ") +
               Count(failed.size(), "scenario line failed", "scenario lines failed");
    }
    return out;
}

nlohmann::json ScriptAccount::ToJson() const {
    nlohmann::json answers = nlohmann::json::array();
    for (const Line& line : scripted) answers.push_back(Scripted(line));
    nlohmann::json fails = nlohmann::json::array();
    for (const auto& f : failed) {
        fails.push_back(
            {{"line", f.where}, {"text", f.text}, {"at", Millis(f.at)}, {"problem", f.problem}});
    }
    using LineStatus = ScenarioLines::Status;
    nlohmann::json every = nlohmann::json::array();
    for (const ScenarioLines::Entry& e : this->lines) {
        nlohmann::json j{{"line", e.where},
                         {"text", e.text},
                         {"at", Millis(e.at)},
                         {"status", ToString(e.status)}};
        // -1 means it never happened and 0 is a real time, so the test is >= 0.
        if (e.ranAt >= 0) j["ranAt"] = Millis(e.ranAt);
        if (e.arrivedAt >= 0) j["arrivedAt"] = Millis(e.arrivedAt);
        if (!e.note.empty()) j["note"] = e.note;
        every.push_back(std::move(j));
    }
    // The counts come from the account's own vectors, not from the arrays being moved here, so the
    // moves cannot upset them.
    return {{"lines", std::move(every)},
            {"lineCounts",
             {{"done", Counted(LineStatus::Done)},
              {"failed", Counted(LineStatus::Failed)},
              {"notReached", Counted(LineStatus::NotReached)},
              {"notArrived", Counted(LineStatus::NotArrived)}}},
            {"used", Counted(Status::Used)},
            {"unused", Counted(Status::Unused)},
            {"notReached", Counted(Status::NotReached)},
            {"scripted", std::move(answers)},
            {"failed", std::move(fails)}};
}

std::string ScriptAccount::Format() const {
    using LineStatus = ScenarioLines::Status;
    std::ostringstream out;
    // Each line that did not do its work is named once: not reached or not
    // arrived here, unused under the scripted answers, failed with its time.
    if (!lines.empty()) {
        out << "scenario lines: " << Counted(LineStatus::Done) << " done, "
            << Counted(LineStatus::Failed) << " failed, " << Counted(LineStatus::NotReached)
            << " not reached, " << Counted(LineStatus::NotArrived) << " not arrived\n";
        // Two passes group the output by status: moves that did not arrive first, then lines not
        // reached.
        for (const ScenarioLines::Entry& e : lines) {
            if (e.status == LineStatus::NotArrived) {
                out << "  not arrived:  " << e.where << ": " << e.text << ": " << e.note << "\n";
            }
        }
        for (const ScenarioLines::Entry& e : lines) {
            if (e.status == LineStatus::NotReached) {
                out << "  not reached:  " << e.where << ": " << e.text << "\n";
            }
        }
    }
    if (!scripted.empty()) {
        out << "scripted lines: " << Counted(Status::Used) << " used, " << Counted(Status::Unused)
            << " unused, " << Counted(Status::NotReached) << " not reached\n";
        for (const Line& line : scripted) {
            if (line.status != Status::Unused) continue;
            out << "  unused:       " << line.entry.where << ": " << line.entry.text << "\n";
        }
    }
    if (!failed.empty()) {
        out << "failed lines:   " << failed.size() << "\n";
        for (const auto& f : failed) {
            out << "  at " << engine::ToText(Millis(f.at)) << " " << f.where << ": " << f.text
                << ": " << f.problem << "\n";
        }
    }
    return out.str();
}

// Failed lines are left out here; ScenarioStep::Fail logs those as errors when they happen.
std::string ScriptAccount::Tell(double end) const {
    using LineStatus = ScenarioLines::Status;
    std::ostringstream out;
    for (const ScenarioLines::Entry& e : lines) {
        if (e.status == LineStatus::NotReached) {
            out << "cityrun: not reached (the run ended at " << engine::ToText(Millis(end))
                << " s): " << e.where << ": " << e.text << "\n";
        } else if (e.status == LineStatus::NotArrived) {
            out << "cityrun: not arrived: " << e.where << ": " << e.text << ": " << e.note << "\n";
        }
    }
    // A line can be done and still be listed here: its action ran and set the answer, but no
    // request took it.
    for (const Line& line : scripted) {
        if (line.status != Status::Unused) continue;
        out << "cityrun: unused: " << line.entry.where << ": " << line.entry.text << "\n";
    }
    return out.str();
}

// The sink holds its own share, so the state lives as long as a copy of the sink does. The stream
// is only referenced and must outlive both.
struct ErrorLines::State {
    State(std::ostream& e, bool p) : err(e), print(p) {}
    std::ostream& err;
    bool print;
    std::mutex mutex;
    std::vector<std::pair<double, std::string>> lines;
    engine::Log::Sink previous;
};

ErrorLines::ErrorLines(std::ostream& err, bool print)
    : state_(std::make_shared<State>(err, print)) {
    auto state = state_;
    previous_ = engine::Log::ExchangeSink([state](const engine::LogLine& line) {
        engine::Log::Sink previous;
        {
            // Covers the list and the stream together, so error lines logged from several threads
            // do not mix and ToJson does not read a list half changed.
            std::lock_guard lock(state->mutex);
            if (line.level == engine::LogLevel::Error) {
                state->lines.emplace_back(line.realTime, line.text);
                if (state->print) {
                    char stamp[48];
                    std::snprintf(stamp, sizeof stamp, "[%.3f] ", line.realTime);
                    state->err << stamp << "ERROR: " << line.text << '\n';
                }
            }
            previous = state->previous;
        }
        // Called on a copy after the lock is released, so a slow sink does not hold up other
        // threads here, and one that logs again does not deadlock on this mutex.
        if (previous) previous(line);
    });
    // The old sink is known only once the exchange returns, so it is stored here, under the lock
    // the new sink reads it with.
    std::lock_guard lock(state_->mutex);
    state_->previous = previous_;
}

ErrorLines::~ErrorLines() {
    // Puts back the sink found at construction, so nested ErrorLines must be destroyed in the
    // reverse order of their making.
    engine::Log::SetSink(previous_);
    std::lock_guard lock(state_->mutex);
    state_->err.flush();
}

nlohmann::json ErrorLines::ToJson() const {
    std::lock_guard lock(state_->mutex);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [time, text] : state_->lines) {
        out.push_back({{"time", Millis(time)}, {"text", text}});
    }
    return out;
}

}  // namespace app
