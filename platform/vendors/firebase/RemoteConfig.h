#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/firebase/DefaultsMap.h"
#include "platform/vendors/firebase/Future.h"
#include "platform/vendors/firebase/Variant.h"

namespace vendors::firebase {

// One value of remote configuration in the form it was served or registered.
// The typed readings throw std::runtime_error when the value is of another
// form (a number read from "abc", a boolean from "maybe"); a key nobody knows
// reads as the empty static value: 0, false, 0.0 and "".
class ConfigValue {
  public:
    enum class Source { Static, Default, Remote };

    ConfigValue() = default;
    ConfigValue(Variant value, Source source) : value_(std::move(value)), source_(source) {}

    std::int64_t LongValue() const;
    bool BooleanValue() const;
    double DoubleValue() const;
    std::string StringValue() const;
    Source source() const { return source_; }
    const Variant& raw() const { return value_; }

  private:
    Variant value_ = std::string();
    Source source_ = Source::Static;
};

const char* ToString(ConfigValue::Source source);

// Remote configuration of the app. The "server" is a profile of remote values
// (JSON object of key to string, number or boolean) that a fetch delivers
// after its scripted delay; activation makes the fetched values the ones read.
// Each call is recorded; tests and scenarios script each asynchronous step.
class RemoteConfig : public engine::EngineService {
  public:
    struct Call {
        std::string name;    // "SetDefaultsAsync", "FetchAsync", "ActivateAsync", "GetValue"
        std::string detail;  // keys, the cache expiration in seconds, the key read
    };

    explicit RemoteConfig(engine::Engine& engine);

    // The instance of the current engine.
    static RemoteConfig& DefaultInstance();

    Future<> SetDefaultsAsync(const DefaultsMap& defaults);
    Future<> FetchAsync(std::uint64_t cacheExpirationSeconds);
    // Completes with true when fetched values were made active.
    Future<bool> ActivateAsync();
    // The activated value, else the registered default, else the static value.
    ConfigValue GetValue(const std::string& key);

    // ---- scripting
    // The values the next fetch brings. A profile that is not a JSON object,
    // or holds a value that is not a string, number or boolean, is refused
    // with a reason and changes nothing.
    bool LoadProfileText(std::string_view json, std::string* error);
    bool LoadProfile(const std::string& path, std::string* error);
    void SetServerValue(const std::string& key, Variant value);
    void ClearServerValues() { server_.clear(); }

    Reply defaultsReply;
    Reply fetchReply = Reply::After(0.5);
    Reply activateReply;

    // ---- records
    const RecordLog<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    const DefaultsMap& registeredDefaults() const { return defaults_; }
    std::optional<std::uint64_t> lastCacheExpiration() const { return lastCacheExpiration_; }
    bool HasActivated(const std::string& key) const { return active_.count(key) != 0; }

  private:
    engine::Engine& engine_;
    DefaultsMap defaults_;
    std::map<std::string, Variant> server_;
    std::map<std::string, Variant> fetched_;
    std::map<std::string, Variant> active_;
    bool fetchPending_ = false;
    std::optional<std::uint64_t> lastCacheExpiration_;
    RecordLog<Call> calls_;
};

}  // namespace vendors::firebase
