/*
 * Checks how RemoteValues gets its seven static tuning values: from compiled-in defaults, then
 * from the remote config once its reader has run. Serve carries values along the real path, from
 * registered defaults through fetch to activation, and fetchFirebaseRemoveValues then copies them
 * into the statics. The last tests cover the component itself, which hands its hooks to the SDK
 * when it starts and registers itself as the instance. The statics outlive a single test, so
 * ProcessState::Reset has to bring them back.
 */
#include "game/ProcessState.h"
#include "game/RemoteValues.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "support/EngineTest.h"

using vendors::firebase::DefaultsMap;
using vendors::firebase::RemoteConfig;
using vendors::firebase::Variant;

// Each test starts from the compiled-in values, as every run does
// (ProcessState).
class RemoteValuesTest : public EngineTest {
  protected:
    // The numbers are written out here on purpose instead of being read from the class, so that a
    // changed default is noticed.
    static void ExpectDefaults() {
        EXPECT_FLOAT_EQ(RemoteValues::MissionAskTime, 30.f);
        EXPECT_EQ(RemoteValues::GunPickDefaultCash, 100);
        EXPECT_EQ(RemoteValues::GunPickIncreaseCash, 20);
        EXPECT_EQ(RemoteValues::PoliceStarsDecreaseTime, 80);
        EXPECT_TRUE(RemoteValues::AdBreakUI);
        EXPECT_TRUE(RemoteValues::EasyMode);
        EXPECT_FALSE(RemoteValues::SkipCutSceneOnRV);
    }

    RemoteConfig& Remote() { return RemoteConfig::DefaultInstance(); }

    // Registers the game's defaults the way the SDK does, then serves,
    // fetches and activates the given values.
    void Serve(const std::vector<std::pair<std::string, Variant>>& values) {
        DefaultsMap defaults;
        // The order counts: defaults go in first, fetched values become visible with
        // ActivateAsync, and the reader must be called after that. A key left out of the given
        // values is answered from the defaults.
        RemoteValues::setFirebaseRemoteDefaults(defaults);
        Remote().SetDefaultsAsync(defaults);
        for (auto& [k, v] : values) Remote().SetServerValue(k, v);
        Remote().fetchReply = vendors::firebase::Reply::AtOnce();
        // A cache time of 0 asks for a new fetch even when values were fetched a moment ago, which
        // matters to tests that serve more than once.
        Remote().FetchAsync(0);
        // The fetch and the activation complete asynchronously, so frames are stepped to let each
        // finish before the next step.
        StepFrames(2);
        Remote().ActivateAsync();
        StepFrames(2);
    }

    // An SDK object that is registered but never starts its own start-up.
    Tallyra* MakeQuietSdk() {
        eng->Objects().BeginBuild();
        auto* sdk = eng->CreateObject("Tallyra")->AddComponent<Tallyra>();
        // Switched off inside the build bracket, before its start-up could run. It still counts as
        // the SDK instance, which is what the hooks look for when they log.
        sdk->SetEnabled(false);
        eng->Objects().EndBuild();
        return sdk;
    }
};

TEST_F(RemoteValuesTest, CompiledInDefaultsHoldUntilTheReaderRuns) {
    ExpectDefaults();
}

TEST_F(RemoteValuesTest, TheDefaultsHookAddsTheGameKeysInOrderBehindTheSdksOwn) {
    DefaultsMap defaults;
    // Stands for a key the SDK has put in beforehand; the hook must add to the map without
    // clearing it or moving what is there.
    defaults.Set("AdsConfig", std::string("{}"));
    RemoteValues::setFirebaseRemoteDefaults(defaults);
    EXPECT_EQ(defaults.Keys(),
              (std::vector<std::string>{"AdsConfig", "MissionAskTime", "GunPickDefaultCash",
                                        "GunPickIncreaseCash", "PoliceStarsDecreaseTime",
                                        "AdBreakUI", "EasyMode", "SkipCutSceneOnRV"}));
    // The default is a whole number although the static it feeds is a float; the other numbers are
    // 32-bit integers as well.
    EXPECT_EQ(*defaults.Find("MissionAskTime"), Variant(std::int32_t{30}));
    EXPECT_EQ(*defaults.Find("GunPickDefaultCash"), Variant(std::int32_t{100}));
    EXPECT_EQ(*defaults.Find("GunPickIncreaseCash"), Variant(std::int32_t{20}));
    EXPECT_EQ(*defaults.Find("PoliceStarsDecreaseTime"), Variant(std::int32_t{80}));
    EXPECT_EQ(*defaults.Find("AdBreakUI"), Variant(true));
    EXPECT_EQ(*defaults.Find("EasyMode"), Variant(true));
    EXPECT_EQ(*defaults.Find("SkipCutSceneOnRV"), Variant(false));
}

TEST_F(RemoteValuesTest, TheHooksLogThroughTheSdkWhenThereIsOne) {
    DefaultsMap defaults;
    RemoteValues::setFirebaseRemoteDefaults(defaults);
    // Without an SDK both hooks still do their work and merely skip the log lines.
    RemoteValues::fetchFirebaseRemoveValues();
    EXPECT_FALSE(log.ContainsSubstring("customRemote"));
    EXPECT_FALSE(log.ContainsSubstring("fetchRemoteValues"));

    MakeQuietSdk();
    RemoteValues::setFirebaseRemoteDefaults(defaults);
    EXPECT_TRUE(Logged("Tallyra: customRemote"));
    EXPECT_TRUE(Logged("Tallyra: customRemote End"));
    RemoteValues::fetchFirebaseRemoveValues();
    EXPECT_TRUE(Logged("Tallyra: fetchRemoteValues"));
}

TEST_F(RemoteValuesTest, TheReaderReplacesEveryValue) {
    // The served types are mixed on purpose: the text "35" must be read as a number and the text
    // "false" as a boolean, just like values of the matching type.
    Serve({{"MissionAskTime", std::int64_t{45}},
           {"GunPickDefaultCash", std::int64_t{250}},
           {"GunPickIncreaseCash", std::string("35")},
           {"PoliceStarsDecreaseTime", std::int64_t{120}},
           {"AdBreakUI", false},
           {"EasyMode", std::string("false")},
           {"SkipCutSceneOnRV", true}});
    RemoteValues::fetchFirebaseRemoveValues();
    EXPECT_FLOAT_EQ(RemoteValues::MissionAskTime, 45.f);
    EXPECT_EQ(RemoteValues::GunPickDefaultCash, 250);
    EXPECT_EQ(RemoteValues::GunPickIncreaseCash, 35);
    EXPECT_EQ(RemoteValues::PoliceStarsDecreaseTime, 120);
    EXPECT_FALSE(RemoteValues::AdBreakUI);
    EXPECT_FALSE(RemoteValues::EasyMode);
    EXPECT_TRUE(RemoteValues::SkipCutSceneOnRV);
}

TEST_F(RemoteValuesTest, ValuesNeverFetchedStayAtTheirDefaults) {
    // 12 is neither the default nor served, so it can be told apart from both if it survives the
    // read.
    RemoteValues::MissionAskTime = 12.f;  // a value from an earlier read
    Serve({{"GunPickDefaultCash", std::int64_t{500}}});
    RemoteValues::fetchFirebaseRemoveValues();
    EXPECT_EQ(RemoteValues::GunPickDefaultCash, 500);
    // Every call replaces all seven: unfetched keys fall back to the defaults.
    EXPECT_FLOAT_EQ(RemoteValues::MissionAskTime, 30.f);
    EXPECT_TRUE(RemoteValues::EasyMode);
    EXPECT_EQ(RemoteValues::PoliceStarsDecreaseTime, 80);
}

TEST_F(RemoteValuesTest, MissionAskTimeIsReadAsWholeSeconds) {
    struct Case {
        Variant served;
        float expected;
    };
    // What counts is whether the value is whole, not its type: 90.0 passes as 90, while 12.5 and
    // "7.25" are refused and leave the default of 30 instead of being rounded.
    for (const Case& c : {Case{std::int64_t{45}, 45.f}, Case{std::string("60"), 60.f},
                          Case{90.0, 90.f}, Case{12.5, 30.f}, Case{std::string("7.25"), 30.f}}) {
        SCOPED_TRACE(vendors::firebase::ToServedText(c.served));
        // Puts the statics back, so that a number read by one case cannot satisfy the next.
        ProcessState::Reset();
        Serve({{"MissionAskTime", c.served}});
        RemoteValues::fetchFirebaseRemoveValues();
        EXPECT_FLOAT_EQ(RemoteValues::MissionAskTime, c.expected);
    }
    EXPECT_TRUE(log.ContainsSubstring("RemoteValues: remote \"MissionAskTime\" unusable ("));
}

TEST_F(RemoteValuesTest, AGarbageValueIsLoggedAndTheOthersAreStillRead) {
    // Two unusable values stand among two good ones, so a reader that gave up at the first bad key
    // would miss the 40 and the last flag.
    Serve({{"GunPickDefaultCash", std::string("lots")},
           {"EasyMode", std::string("maybe")},
           {"PoliceStarsDecreaseTime", std::int64_t{40}},
           {"SkipCutSceneOnRV", true}});
    RemoteValues::fetchFirebaseRemoveValues();
    EXPECT_EQ(RemoteValues::GunPickDefaultCash, 100);
    EXPECT_TRUE(RemoteValues::EasyMode);
    EXPECT_EQ(RemoteValues::PoliceStarsDecreaseTime, 40);
    EXPECT_TRUE(RemoteValues::SkipCutSceneOnRV);
    EXPECT_TRUE(log.ContainsSubstring("RemoteValues: remote \"GunPickDefaultCash\" unusable ("));
    // The log names the value that stays in force; a boolean is written as True with a capital
    // letter.
    EXPECT_TRUE(log.ContainsSubstring("); keeping 100"));
    EXPECT_TRUE(log.ContainsSubstring("RemoteValues: remote \"EasyMode\" unusable ("));
    EXPECT_TRUE(log.ContainsSubstring("); keeping True"));
}

// A run starts from the compiled-in values whatever the run before it in the
// process tuned.
TEST_F(RemoteValuesTest, AResetForANewRunBringsBackTheCompiledInValues) {
    // Each static is moved away from its default, so one that the reset forgot would show.
    RemoteValues::MissionAskTime = 600.f;
    RemoteValues::GunPickDefaultCash = 1;
    RemoteValues::GunPickIncreaseCash = 2;
    RemoteValues::PoliceStarsDecreaseTime = 3;
    RemoteValues::AdBreakUI = false;
    RemoteValues::EasyMode = false;
    RemoteValues::SkipCutSceneOnRV = true;
    ProcessState::Reset();
    ExpectDefaults();
}

TEST_F(RemoteValuesTest, StartDoesNothingWithoutAnSdk) {
    auto* values = eng->CreateObject("RemoteValues")->AddComponent<RemoteValues>();
    StepFrames(2);
    EXPECT_EQ(RemoteValues::Instance(), values);
    // A missing SDK is a normal case for the component: it registers itself, logs nothing and
    // leaves the values alone.
    EXPECT_TRUE(log.Texts().empty());
    ExpectDefaults();
}

TEST_F(RemoteValuesTest, StartHandsBothHooksToTheSdk) {
    MakeQuietSdk();
    eng->CreateObject("RemoteValues")->AddComponent<RemoteValues>();
    StepFrames(1);
    // Calling the SDK's custom-defaults callback by hand shows that the hook was handed over: its
    // two log lines can appear only if it runs.
    FirebaseManager::Instance()->callFirebaseCustomDefaults();
    EXPECT_TRUE(Logged("Tallyra: customRemote"));
    EXPECT_TRUE(Logged("Tallyra: customRemote End"));
}

TEST_F(RemoteValuesTest, TheFirstComponentRegisters) {
    auto* first = eng->CreateObject("A")->AddComponent<RemoteValues>();
    // The second component must not push out the first. Once the first is destroyed, Instance
    // gives another component and neither null nor the dead one.
    eng->CreateObject("B")->AddComponent<RemoteValues>();
    EXPECT_EQ(RemoteValues::Instance(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_NE(RemoteValues::Instance(), nullptr);
    EXPECT_NE(RemoteValues::Instance(), first);
}
