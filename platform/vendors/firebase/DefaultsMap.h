#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/vendors/firebase/Variant.h"

namespace vendors::firebase {

// Remote-configuration defaults keyed by name. Keys keep the order they were
// first set in, so what is registered (and recorded) reads in the order the
// SDK and the game added it; setting a key again replaces its value in place.
class DefaultsMap {
  public:
    using Entry = std::pair<std::string, Variant>;

    void Set(const std::string& key, Variant value);
    bool Has(const std::string& key) const;
    // nullptr when the key was never set.
    const Variant* Find(const std::string& key) const;
    bool Remove(const std::string& key);
    void Clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::vector<std::string> Keys() const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace vendors::firebase
