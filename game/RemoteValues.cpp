/*
 * Hands the SDK two static hooks when the component starts: one fills the map of default values,
 * the other copies served values into the statics of RemoteValues. Each key goes through ReadKey
 * on its own, so the statics can end up as a mix of served and earlier values. Nothing here
 * notifies readers of a change; they see a new value the next time they read the static.
 */
#include "game/RemoteValues.h"

#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/Tallyra.h"

namespace {

void SdkLog(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

// A served value of the wrong form throws in the reader; one bad key must not
// keep the keys after it from being read, so each is caught on its own and the
// value in force stays.
template <class Read, class Apply>
void ReadKey(const char* key, const std::string& current, Read read, Apply apply) {
    try {
        vendors::firebase::ConfigValue value =
            vendors::firebase::RemoteConfig::DefaultInstance().GetValue(key);
        // The reader runs before the assignment, so a value that throws leaves the static
        // untouched.
        apply(read(value));
    } catch (const std::exception& e) {
        engine::Log::Debug(std::string("RemoteValues: remote \"") + key + "\" unusable (" +
                           e.what() + "); keeping " + current);
    }
}

std::int64_t AsLong(const vendors::firebase::ConfigValue& v) {
    return v.LongValue();
}
bool AsBool(const vendors::firebase::ConfigValue& v) {
    return v.BooleanValue();
}

}  // namespace

RemoteValues* RemoteValues::Instance() {
    return engine::FindInstance(instance);
}

void RemoteValues::OnCreate() {
    engine::ClaimInstance(instance, this);
}

void RemoteValues::OnStart() {
    Tallyra* sdk = Tallyra::Instance();
    // Without an SDK object no hook is registered, and the statics keep the values they have.
    if (!sdk) return;
    sdk->setFirebaseRemoteFuntionsForGameLogic(&RemoteValues::setFirebaseRemoteDefaults,
                                               &RemoteValues::fetchFirebaseRemoveValues);
}

// These numbers repeat the initialisers in the class declaration. Change both together, or a
// default served through the SDK will differ from the one used without it.
void RemoteValues::setFirebaseRemoteDefaults(vendors::firebase::DefaultsMap& obj) {
    SdkLog("customRemote");
    obj.Set("MissionAskTime", std::int32_t{30});
    obj.Set("GunPickDefaultCash", std::int32_t{100});
    obj.Set("GunPickIncreaseCash", std::int32_t{20});
    obj.Set("PoliceStarsDecreaseTime", std::int32_t{80});
    obj.Set("AdBreakUI", true);
    obj.Set("EasyMode", true);
    obj.Set("SkipCutSceneOnRV", false);
    SdkLog("customRemote End");
}

void RemoteValues::fetchFirebaseRemoveValues() {
    using engine::ToText;
    SdkLog("fetchRemoteValues");
    // The current value is turned into text before the read, so the log line on a failure shows
    // what stays in force. The served number is read as an integer and then widened: 45 becomes
    // 45.0 seconds.
    ReadKey("MissionAskTime", ToText(MissionAskTime), AsLong,
            [](std::int64_t v) { MissionAskTime = static_cast<float>(v); });
    ReadKey("GunPickDefaultCash", ToText(static_cast<long long>(GunPickDefaultCash)), AsLong,
            [](std::int64_t v) { GunPickDefaultCash = v; });
    ReadKey("GunPickIncreaseCash", ToText(static_cast<long long>(GunPickIncreaseCash)), AsLong,
            [](std::int64_t v) { GunPickIncreaseCash = v; });
    ReadKey("PoliceStarsDecreaseTime", ToText(static_cast<long long>(PoliceStarsDecreaseTime)),
            AsLong, [](std::int64_t v) { PoliceStarsDecreaseTime = v; });
    ReadKey("AdBreakUI", ToText(AdBreakUI), AsBool, [](bool v) { AdBreakUI = v; });
    ReadKey("EasyMode", ToText(EasyMode), AsBool, [](bool v) { EasyMode = v; });
    ReadKey("SkipCutSceneOnRV", ToText(SkipCutSceneOnRV), AsBool,
            [](bool v) { SkipCutSceneOnRV = v; });
}

void RemoteValues::BtyeBrewRemoteSuccessMethod() {}
