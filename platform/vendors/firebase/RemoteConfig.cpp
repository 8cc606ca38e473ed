/*
 * Simulates remote configuration in stages: server_ holds what the console would serve, a fetch
 * copies it to fetched_, and an activation copies that to active_, which GetValue reads before
 * falling back to defaults_. A server value therefore reaches the app only after a fetch and then
 * an activation have run. The asynchronous calls log themselves at once but change these maps
 * later, in the step they hand to the scheduler. Numeric and boolean reads convert the stored
 * variant on demand and throw when it does not fit.
 */
#include "platform/vendors/firebase/RemoteConfig.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Text.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/firebase/Schedule.h"

namespace vendors::firebase {

namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Being noreturn lets the converters end in this call without a return value of their own.
[[noreturn]] void Refuse(const char* wanted, const Variant& v) {
    throw std::runtime_error(std::string("value '") + ToServedText(v) + "' (" + TypeName(v) +
                             ") is not a " + wanted);
}

}  // namespace

const char* ToString(ConfigValue::Source source) {
    switch (source) {
        case ConfigValue::Source::Static:
            return "Static";
        case ConfigValue::Source::Default:
            return "Default";
        case ConfigValue::Source::Remote:
            return "Remote";
    }
    return "Static";
}

std::int64_t ConfigValue::LongValue() const {
    // A static value yields zero instead of throwing; the other two numeric and boolean readers
    // treat it the same way.
    if (source_ == Source::Static) return 0;
    if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
    if (auto* l = std::get_if<std::int64_t>(&value_)) return *l;
    if (auto* d = std::get_if<double>(&value_)) {
        // Accepts a double only if it is whole and fits: 3.0 gives 3, while 3.5 and 1e19 are
        // refused. The limit lies just below 2^63 (about 9.223e18), from which point the cast
        // would be undefined.
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.2e18)
            return static_cast<std::int64_t>(*d);
        Refuse("whole number", value_);
    }
    if (auto* s = std::get_if<std::string>(&value_)) {
        if (auto parsed = engine::ParseInt64(*s)) return *parsed;
    }
    // A stored bool ends here as well, so true is not read as 1.
    Refuse("whole number", value_);
}

bool ConfigValue::BooleanValue() const {
    if (source_ == Source::Static) return false;
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    // Of the integers only 0 and 1 count as booleans; 2 is refused. A stored double is refused
    // even when it is 1.0, but text such as " Yes " passes after trimming and lowering.
    auto asInt = [&](std::int64_t i) {
        if (i == 0 || i == 1) return i == 1;
        Refuse("boolean", value_);
    };
    if (auto* i = std::get_if<std::int32_t>(&value_)) return asInt(*i);
    if (auto* l = std::get_if<std::int64_t>(&value_)) return asInt(*l);
    if (auto* s = std::get_if<std::string>(&value_)) {
        const std::string t = Lower(Trim(*s));
        if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") return true;
        if (t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off")
            return false;
    }
    Refuse("boolean", value_);
}

double ConfigValue::DoubleValue() const {
    if (source_ == Source::Static) return 0;
    if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
    if (auto* l = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*l);
    if (auto* d = std::get_if<double>(&value_)) return *d;
    if (auto* s = std::get_if<std::string>(&value_)) {
        // Text that parses to infinity or NaN is refused, whereas a stored double is returned
        // unchecked above.
        if (auto parsed = engine::ParseDouble(*s); parsed && std::isfinite(*parsed)) return *parsed;
    }
    Refuse("number", value_);
}

std::string ConfigValue::StringValue() const {
    return ToServedText(value_);
}

RemoteConfig::RemoteConfig(engine::Engine& engine) : engine_(engine) {}

RemoteConfig& RemoteConfig::DefaultInstance() {
    return engine::Engine::Current().Service<RemoteConfig>();
}

Future<> RemoteConfig::SetDefaultsAsync(const DefaultsMap& defaults) {
    std::string keys;
    // Joins the keys in the order of the map, so defaults set as b, then a are logged as "b,a".
    for (auto& [k, v] : defaults) keys += (keys.empty() ? "" : ",") + k;
    calls_.push_back({"SetDefaultsAsync", keys});
    auto future = Future<>::Make();
    // The step owns a copy of the defaults, so the caller may change its map meanwhile. It
    // replaces the earlier defaults as a whole; keys missing from the new map are gone.
    Schedule(engine_, defaultsReply, "RemoteConfig SetDefaultsAsync", future, {},
             [this, defaults] { defaults_ = defaults; });
    return future;
}

Future<> RemoteConfig::FetchAsync(std::uint64_t cacheExpirationSeconds) {
    calls_.push_back({"FetchAsync", std::to_string(cacheExpirationSeconds)});
    lastCacheExpiration_ = cacheExpirationSeconds;
    auto future = Future<>::Make();
    // The server values are copied when the step runs, so a SetServerValue made between the call
    // and that moment is included. The cache time is only recorded and does not hold back the
    // copy.
    Schedule(engine_, fetchReply, "RemoteConfig FetchAsync", future, {}, [this] {
        fetched_ = server_;
        fetchPending_ = true;
    });
    return future;
}

Future<bool> RemoteConfig::ActivateAsync() {
    calls_.push_back({"ActivateAsync", {}});
    auto future = Future<bool>::Make();
    // Whether anything new was activated is known only when the call runs.
    ScheduleMade<bool>(engine_, activateReply, "RemoteConfig ActivateAsync", future, [this] {
        // Read before the flag is cleared: the first activation after a fetch gives true, a second
        // one false. A fetch that brought identical values still counts as new.
        const bool activated = fetchPending_;
        if (fetchPending_) {
            active_ = fetched_;
            fetchPending_ = false;
        }
        return activated;
    });
    return future;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) {
    calls_.push_back({"GetValue", key});
    // An activated value hides a default of the same key; a key found in neither gets a
    // default-constructed ConfigValue.
    if (auto it = active_.find(key); it != active_.end())
        return ConfigValue(it->second, ConfigValue::Source::Remote);
    if (const Variant* d = defaults_.Find(key))
        return ConfigValue(*d, ConfigValue::Source::Default);
    return ConfigValue();
}

// Everything is gathered in local variables and stored only at the end, so a refused profile
// leaves server_ and fetchReply untouched. The error pointer may be null.
bool RemoteConfig::LoadProfileText(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::string problem;
    std::optional<nlohmann::json> parsed = engine::ParseJson(json, &problem);
    if (!parsed) return fail("remote-configuration profile is not valid JSON: " + problem);
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) return fail("remote-configuration profile is not a JSON object");
    const engine::JsonField profile(doc, problem);
    const std::optional<engine::JsonField> valuesField = profile.At("values");
    if (!valuesField || !valuesField->IsObject()) return fail(problem);

    std::map<std::string, Variant> values;
    for (const auto& item : valuesField->json().items()) {
        const auto& v = item.value();
        // The integer test must precede is_number(), which is also true for integers: 5 is kept as
        // a 64-bit integer, 5.0 as a double.
        if (v.is_boolean()) {
            values[item.key()] = v.get<bool>();
        } else if (v.is_number_integer()) {
            values[item.key()] = v.get<std::int64_t>();
        } else if (v.is_number()) {
            values[item.key()] = v.get<double>();
        } else if (v.is_string()) {
            values[item.key()] = v.get<std::string>();
        } else if (v.is_object() || v.is_array()) {
            // A console stores a JSON document as its text.
            values[item.key()] = engine::DumpJson(v);
        } else {
            valuesField->Find(item.key())->Fail("is null; a remote value has a value");
            return fail(problem);
        }
    }

    // Starts from the current reply, so a profile without "fetch" keeps its mode, and "answer" and
    // "fail" keep its delay unless fetchDelaySeconds replaces it.
    Reply fetch = fetchReply;
    if (const std::optional<engine::JsonField> f = profile.Find("fetch")) {
        const std::optional<std::string> mode = f->String();
        if (mode == "answer") {
            fetch = Reply::After(fetch.seconds);
        } else if (mode == "never") {
            fetch = Reply::Never();
        } else if (mode == "fail") {
            fetch = Reply::Failing("fetch failed (profile)", 1, fetch.seconds);
        } else {
            if (mode)
                f->Fail("(\"" + engine::Printable(*mode) + "\") must be answer, never or fail");
            return fail(problem);
        }
    }
    if (profile.Find("fetchDelaySeconds")) {
        if (!profile.Read("fetchDelaySeconds", fetch.seconds, 0,
                          std::numeric_limits<double>::max())) {
            return fail(problem);
        }
        // Giving a delay, even 0, turns an at-once reply into a late one; other modes stay as they
        // are.
        if (fetch.mode == Reply::Mode::AtOnce) fetch.mode = Reply::Mode::Late;
    }

    // Replaces the whole map, including keys added earlier through SetServerValue.
    server_ = std::move(values);
    fetchReply = fetch;
    return true;
}

bool RemoteConfig::LoadProfile(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        if (error) *error = "remote-configuration profile " + path + " " + why;
        return false;
    }
    if (!LoadProfileText(*text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// Changes the server side only; values already fetched or active stay as they are until the next
// fetch and activation.
void RemoteConfig::SetServerValue(const std::string& key, Variant value) {
    server_[key] = std::move(value);
}

int RemoteConfig::CallCount(std::string_view name) const {
    return CountNamed(calls_, name);
}

}  // namespace vendors::firebase
