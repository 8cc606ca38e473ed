/*
 * Static front for saved preferences. Each call asks for the selected store afresh, so a change of
 * store takes effect from the next read or write. Reads of the three types share one template that
 * falls back to the caller's default, and writes replace whatever type the key held before.
 */
#include "platform/engine/Prefs.h"

#include "platform/engine/MemoryPreferenceStore.h"

namespace engine {
namespace {

PreferenceStore*& Selected() {
    static PreferenceStore* store = nullptr;
    return store;
}

PreferenceStore& Fallback() {
    static MemoryPreferenceStore store;
    return store;
}

// Nothing is converted: an int 3 read through GetFloat gives def, because get_if matches only the
// exact alternative.
template <class T>
T GetAs(const std::string& key, T def) {
    std::optional<PrefValue> value = Prefs::Store().Get(key);
    if (!value) return def;
    T* typed = std::get_if<T>(&*value);
    return typed ? std::move(*typed) : std::move(def);
}

}  // namespace

void Prefs::SetStore(PreferenceStore* store) {
    Selected() = store;
}

PreferenceStore& Prefs::Store() {
    return Selected() ? *Selected() : Fallback();
}

int Prefs::GetInt(const std::string& key, int def) {
    return GetAs(key, def);
}

void Prefs::SetInt(const std::string& key, int value) {
    Store().Set(key, value);
}

float Prefs::GetFloat(const std::string& key, float def) {
    return GetAs(key, def);
}

void Prefs::SetFloat(const std::string& key, float value) {
    Store().Set(key, value);
}

std::string Prefs::GetString(const std::string& key, std::string def) {
    return GetAs(key, std::move(def));
}

void Prefs::SetString(const std::string& key, std::string value) {
    Store().Set(key, std::move(value));
}

// Ignores the type, so GetInt may still return its default for a key reported here.
bool Prefs::HasKey(const std::string& key) {
    return Store().Get(key).has_value();
}

void Prefs::DeleteKey(const std::string& key) {
    Store().Delete(key);
}

void Prefs::DeleteAll() {
    Store().DeleteAll();
}

}  // namespace engine
