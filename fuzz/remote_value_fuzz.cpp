// One remote value, served for every key the game reads, then read by the
// game's remote-values reader and by every typed reading.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/RemoteValues.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/firebase/DefaultsMap.h"
#include "platform/vendors/firebase/RemoteConfig.h"

namespace {

const char* const kKeys[] = {"MissionAskTime",          "GunPickDefaultCash", "GunPickIncreaseCash",
                             "PoliceStarsDecreaseTime", "AdBreakUI",          "EasyMode",
                             "SkipCutSceneOnRV"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    using vendors::firebase::ConfigValue;
    ConfigValue typed(vendors::firebase::Variant(value), ConfigValue::Source::Remote);
    // The typed readings refuse text of another form by throwing; that is
    // their contract, so only other failures matter here.
    try {
        (void)typed.LongValue();
    } catch (const std::runtime_error&) {
    }
    try {
        (void)typed.DoubleValue();
    } catch (const std::runtime_error&) {
    }
    try {
        (void)typed.BooleanValue();
    } catch (const std::runtime_error&) {
    }
    (void)typed.StringValue();

    engine::Engine eng;
    auto& remote = eng.Service<vendors::firebase::RemoteConfig>();
    vendors::firebase::DefaultsMap defaults;
    RemoteValues::setFirebaseRemoteDefaults(defaults);
    remote.SetDefaultsAsync(defaults);
    for (const char* key : kKeys) remote.SetServerValue(key, vendors::firebase::Variant(value));
    remote.fetchReply = vendors::firebase::Reply::AtOnce();
    remote.FetchAsync(0);
    eng.StepFrames(2);
    remote.ActivateAsync();
    eng.StepFrames(2);
    RemoteValues::fetchFirebaseRemoveValues();
    return 0;
}
