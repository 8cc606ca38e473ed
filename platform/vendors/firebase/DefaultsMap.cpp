/*
 * Implements an insertion-ordered map by scanning a vector of pairs, with Set keeping at most one
 * entry per key. Lookups take linear time.
 */
#include "platform/vendors/firebase/DefaultsMap.h"

#include <algorithm>

namespace vendors::firebase {

void DefaultsMap::Set(const std::string& key, Variant value) {
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

bool DefaultsMap::Has(const std::string& key) const {
    return Find(key) != nullptr;
}

// The pointer refers into the vector, so adding a key, removing one or clearing can invalidate it.
const Variant* DefaultsMap::Find(const std::string& key) const {
    for (auto& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

// The order of the rest is kept. A removed key that is set again goes last: a, b becomes b, a.
bool DefaultsMap::Remove(const std::string& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::vector<std::string> DefaultsMap::Keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace vendors::firebase
