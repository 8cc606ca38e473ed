#pragma once

#include <string>

#include "platform/engine/PreferenceStore.h"

namespace engine {

// The game's view of saved preferences. Reading a key that holds another type
// gives the default, as a missing key does.
class Prefs {
  public:
    // Does not take ownership; the store must outlive its use here. nullptr
    // selects a memory store owned by the process, which keeps its contents
    // across SetStore calls.
    static void SetStore(PreferenceStore* store);
    static PreferenceStore& Store();

    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float def = 0.f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, std::string def = "");
    static void SetString(const std::string& key, std::string value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace engine
