/*
 * Keeps preferences in an in-memory map, where a missing key reads as nullopt and deleting one
 * does nothing.
 */
#include "platform/engine/MemoryPreferenceStore.h"

namespace engine {

std::optional<PrefValue> MemoryPreferenceStore::Get(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPreferenceStore::Set(const std::string& key, PrefValue value) {
    // Replaces the whole value, so a key may change the type it holds.
    values_.insert_or_assign(key, std::move(value));
}

void MemoryPreferenceStore::Delete(const std::string& key) {
    values_.erase(key);
}

void MemoryPreferenceStore::DeleteAll() {
    values_.clear();
}

// A copy in key order, unaffected by later writes.
std::vector<std::pair<std::string, PrefValue>> MemoryPreferenceStore::All() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
