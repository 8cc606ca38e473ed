/*
 * Declares a preference store backed only by a map, with nothing written to disk.
 */
#pragma once

#include <map>

#include "platform/engine/PreferenceStore.h"

namespace engine {

// Preferences that last as long as the process.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::optional<PrefValue> Get(const std::string& key) const override;
    void Set(const std::string& key, PrefValue value) override;
    void Delete(const std::string& key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;

  private:
    // Ordered, so All lists entries sorted by key, whatever order they were set in.
    std::map<std::string, PrefValue> values_;
};

}  // namespace engine
