/*
 * Keeps a list of scripts that grows only at its end and looks each one up by its one-based
 * position, so an id stays good as entries are added.
 */
#include "platform/vendors/ScriptLedger.h"

#include <utility>

namespace vendors {

int ScriptLedger::Add(std::string where, std::string text) {
    Entry entry;
    entry.where = std::move(where);
    entry.text = std::move(text);
    entries_.push_back(std::move(entry));
    return static_cast<int>(entries_.size());
}

ScriptLedger::Entry* ScriptLedger::Find(int id) {
    if (id < 1 || id > static_cast<int>(entries_.size())) return nullptr;
    // Id 1 is entries_[0]. The pointer holds only until the next Add, which may move the entries.
    return &entries_[static_cast<std::size_t>(id - 1)];
}

void ScriptLedger::Set(int id) {
    Entry* entry = Find(id);
    if (!entry) return;
    entry->set = true;
    entry->setAt = engine_.Time().realTime();
}

void ScriptLedger::Use(int id, const std::string& request) {
    Entry* entry = Find(id);
    if (!entry) return;
    if (entry->uses++ == 0) {
        entry->usedAt = engine_.Time().realTime();
        entry->request = request;
    }
}

}  // namespace vendors
