#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

// Where saved preferences live. Keys are case-sensitive and stored as given.
// Not thread-safe: the game touches preferences from its main thread only.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<PrefValue> Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, PrefValue value) = 0;
    virtual void Delete(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Sorted by key, byte by byte.
    virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;
};

}  // namespace engine
