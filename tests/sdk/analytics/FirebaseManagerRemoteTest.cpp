/*
 * Drives the Firebase start-up chain from dependency check through defaults, fetch and activation
 * to the ads switches, and checks that start-up is handed over even when a stage is late, fails or
 * gives no answer. Tests script the replies of the fake services, start the chain with RunChain,
 * then read the log, the switches and the call counts. Two hand-over sources are told apart by
 * their log lines: "Call from Default" for the chain itself and "Call from Timer Logic" for the 5
 * s fail-safe. Server values and replies have to be set before the chain runs, and the seconds a
 * test steps decide which source can win.
 */
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/device/GooglePlayReviewManager.h"
#include "tests/sdk/analytics/AnalyticsFixture.h"

namespace {

using vendors::firebase::DefaultsMap;
using vendors::firebase::DependencyStatus;
using vendors::firebase::Reply;
using vendors::firebase::Variant;

// Holds the game hooks and the remote document that the tests share. The fixture starts from the
// local ads configuration, so a test that sets no remote value still has a current document to
// read switches from.
class FirebaseRemoteTest : public AnalyticsTest {
  protected:
    // Runs once per test, not once per table row, which is why loops that call FreshRun read the
    // local configuration again themselves.
    void SetUp() override { ReadLocalAdsConfig(); }

    // Registers the game's two hooks; the fetch hook counts its calls.
    void RegisterGameHooks(std::function<void(DefaultsMap&)> defaultsHook = {}) {
        // An empty std::function tests false, so calling without an argument installs the two
        // sample defaults below. A test that wants no defaults hook at all has to skip this
        // method.
        if (!defaultsHook) {
            defaultsHook = [](DefaultsMap& map) {
                map.Set("MissionAskTime", std::int32_t{30});
                map.Set("EasyMode", true);
            };
        }
        // The fetch hook captures this and counts into the fixture, so the count carries over from
        // one table row to the next unless the row resets it.
        firebase().setFirebaseRemoteValuesGameLogicFN(std::move(defaultsHook),
                                                      [this] { ++fetchHookCalls; });
    }

    // Copies the local document and overwrites the switches under test, leaving the rest as the
    // app ships it. The values are repeated in the expected log line of the first test, so a
    // change here has to be made there as well: SDK_adTimerInter 45 shows up as "AdTimer: 45S".
    static nlohmann::ordered_json RemoteAdsDoc() {
        auto doc = LocalAdsDoc();
        auto& c = doc["Configs"]["Config"];
        c["SDKEnableLogs"] = true;
        c["SDKTestMode"] = true;
        c["SDKDoubleBannerAds"] = true;
        c["SDKEnableQualityControl"] = false;
        c["SDK_adTimerInter"] = 45;
        c["SDKEnableFirebaseLogs"] = true;
        c["SDKmaxWaitToShowOpenAd"] = 12;
        c["SDKEnableInAppReview"] = true;
        c["UserReviewLevelNo"] = 4;
        c["SDKEnableForceUpdate"] = false;
        c["SDKEnableNoInternetCheck"] = true;
        c["LogAdRequests"] = true;
        c["LogBannerAdData"] = false;
        c["SDKEnableAdBreak"] = true;
        c["SDKAdBreakTimer"] = 120;
        c["byPassCutomRateUsDialog"] = true;
        c["LogAFExtraEvents"] = true;
        c["ReviewDialogType"] = 1;
        c["ScreenNeverSleep"] = false;
        c["EnableQualityAdjuster"] = true;
        c["DisableSDKOnLowMemory"] = false;
        c["SendRevDataToBB"] = false;
        c["EnableNativeAds"] = true;
        // The expandable banner and open-ad preload switches sit outside Configs.Config, in
        // sections of their own.
        doc["Configs"]["SimpleBanner"]["ExpandableBanner"] = true;
        doc["OpenAds"]["OpenAd"]["PreLoadOpenAd"] = true;
        return doc;
    }

    // The default of 3 s stays below the 5 s fail-safe, so a hand-over seen after a plain RunChain
    // comes from the chain itself. Tests that want the timer to act step past 5 s, either here or
    // with a further StepSeconds.
    void RunChain(double seconds = 3) {
        firebase().InitializeFirebase();
        StepSeconds(seconds);
    }

    // Counts runs of the fetch hook: 1 once remote values were applied, 0 when the chain ended
    // earlier.
    int fetchHookCalls = 0;
};

TEST_F(FirebaseRemoteTest, RemoteDocumentSwitchesAreAppliedAndReported) {
    const auto started = eng->clock().UtcNow();
    // Gives the last-shown time a known start, so that the shift by the remote ad interval can be
    // checked exactly at the end.
    sdk->fullScreen.lastAdShownTime = started;
    // Recognisable unit ids make a swap visible: the AdMob ones have to be gone after the run,
    // while the MAX one has to survive it.
    sdk->keys.AdmobBannerID = "admob-banner-from-settings";
    sdk->keys.AdmobInterID = "admob-inter-from-settings";
    sdk->keys.ApplovinBannerUnitID = "max-banner-from-settings";
    remote().SetServerValue("AdsConfig", RemoteAdsDoc().dump());
    RegisterGameHooks();
    // The review switches are shown from the manager that holds them.
    auto* review =
        eng->CreateObject("GooglePlayReviewManager")->AddComponent<GooglePlayReviewManager>();

    RunChain();

    EXPECT_TRUE(review->EnableInAppReview);
    EXPECT_EQ(review->ReviewDialogType, 1);
    EXPECT_TRUE(Logged("Tallyra: Placeholder Json Read from Remote Successfully"));
    // The line is compared whole, so it pins the order and format of the switches.
    // SDKmaxWaitToShowOpenAd appears in it twice, as maxWaitToShowOpenAd and as OAMaxWaitTime,
    // both 12. EnableNativeAds is not part of it and is checked on its own below.
    EXPECT_TRUE(Logged(
        "Tallyra: FirebaseFetchData RM :Complete: EnableLogs:True TestMode:True MoreBanner: True "
        "QC: False AdTimer: 45S enableFirebaseLogs:True maxWaitToShowOpenAd:12 EnableReview:True "
        "UserReviewLevelNo:4 ForceUpdate:False EnableNoInternetCheck:True logAdRequests:True "
        "logBannerAdData:False EnableAdBreak:True AdBreakTimer:120 ByPassDialog:True "
        "LogExEventstraAf:True RDType:1 SPTime:False ExpBanner:True PreloadOA:True "
        "OAMaxWaitTime:12 Adjuster:True DisableSDK:False SendRevDataToBB:False"));
    EXPECT_EQ(sdk->switches.adTimerInter, 45);
    EXPECT_FLOAT_EQ(sdk->switches.maxWaitToShowOpenAd, 12.f);
    EXPECT_EQ(sdk->switches.AdBreakTimer, 120);
    EXPECT_FALSE(sdk->switches.EnableForceUpdate);
    EXPECT_TRUE(firebase().logAdRequests);
    EXPECT_TRUE(firebase().EnableNativeAds);
    EXPECT_FALSE(firebase().SendRevDataToBB);
    // The fallback of -1 separates a preference that was not stored from one stored as 0.
    EXPECT_EQ(engine::Prefs::GetInt("EnableNoInternetCheck", -1), 1);
    EXPECT_EQ(fetchHookCalls, 1);
    // Test mode swaps the AdMob units for the published test units, banner and
    // medium rectangle alike, and leaves MAX alone.
    EXPECT_EQ(sdk->keys.AdmobBannerID, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(sdk->keys.AdmobBigBannerID, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(sdk->keys.AdmobInterID, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(sdk->keys.AdmobOpenAdID, "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(sdk->keys.AdmobRVideoID, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(sdk->keys.AdmobRVInterID, "ca-app-pub-3940256099942544/5354046379");
    EXPECT_EQ(sdk->keys.ApplovinBannerUnitID, "max-banner-from-settings");
    // The interstitial spacing now counts from 45 s before the start.
    EXPECT_EQ(sdk->fullScreen.lastAdShownTime, started - std::chrono::seconds(45));
    EXPECT_TRUE(Logged("Tallyra: CanCallStartupScene from Call from Default"));
    EXPECT_FALSE(Logged("Tallyra: Firebase Fail Safe Applied."));
}

// The limit is exclusive: 50 characters are ignored and 51 are passed on to the reader. An ignored
// text does not stop the chain, which carries on with the local document and hands over itself.
TEST_F(FirebaseRemoteTest, RemoteAdsConfigMustBeLongerThanFiftyCharacters) {
    struct Case {
        const char* label;
        std::string text;
        bool passedOn;
    };
    std::string twoByte;
    // Each é takes two bytes in UTF-8, so a check on the byte length would see 100 and pass this
    // text on. The row holds the limit to characters.
    for (int i = 0; i < 50; ++i) twoByte += "\xC3\xA9";  // 50 characters, 100 bytes
    const Case cases[] = {
        {"empty", "", false},
        {"50 characters", std::string(50, 'x'), false},
        {"50 two-byte characters", twoByte, false},
        {"51 characters", std::string(51, 'x'), true},
    };
    // A text passed on that is no document (malformed) ends the step where
    // it fails: no switches, no hand-over; the fail-safe hands over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshRun();
        ReadLocalAdsConfig();
        log.Clear();
        remote().SetServerValue("AdsConfig", c.text);

        // A value the local document is not expected to hold, so that "left alone" (-7) and
        // "written from the local document" can be told apart.
        sdk->switches.adTimerInter = -7;  // what the step would overwrite

        RunChain();

        EXPECT_FALSE(Logged("Tallyra: Placeholder Json Read from Remote Successfully"));
        EXPECT_FALSE(log.ContainsSubstring("Unable to Read Remote Json for Placeholders"));
        // Comparing two bools with EXPECT_NE demands that exactly one is true: a text passed on
        // must leave the switches unapplied, and a text held back must not.
        EXPECT_NE(RemoteApplied(), c.passedOn);
        EXPECT_NE(Logged("Tallyra: CanCallStartupScene from Call from Default"), c.passedOn);
        if (c.passedOn) {
            EXPECT_EQ(sdk->switches.adTimerInter, -7);
            // Brings the total to 6 s, past the 5 s fail-safe, which has to hand over because the
            // chain stopped at the malformed text.
            StepSeconds(3);
            EXPECT_TRUE(Logged("Tallyra: Firebase Fail Safe Applied."));
            EXPECT_TRUE(Logged("Tallyra: CanCallStartupScene from Call from Timer Logic"));
        } else {
            // The switches come from the document still current: the local one.
            EXPECT_EQ(sdk->switches.adTimerInter,
                      LocalAdsDoc()["Configs"]["Config"]["SDK_adTimerInter"]);
        }
    }
}

TEST_F(FirebaseRemoteTest, DefaultsCarryTheSdkDocumentsThenTheGamesOwn) {
    RegisterGameHooks();
    BringFirebaseUp();
    EXPECT_TRUE(Logged("Tallyra: Custom Default Values Set."));
    EXPECT_TRUE(Logged("Tallyra: Firebase is ready"));
    const DefaultsMap& defaults = remote().registeredDefaults();
    // Compares the order as well as the names: the two SDK documents come first, then the hook's
    // keys in the order it set them.
    EXPECT_EQ(defaults.Keys(), (std::vector<std::string>{"LTVjson_Android", "AdsConfig",
                                                         "MissionAskTime", "EasyMode"}));
    EXPECT_EQ(std::get<std::string>(*defaults.Find("LTVjson_Android")),
              FirebaseManager::kDefaultLTVjson);
    EXPECT_EQ(std::get<std::string>(*defaults.Find("AdsConfig")),
              *TextResources::Current()->Load("AdsConfig"));
    // Before any fetch the getters read the registered defaults.
    EXPECT_EQ(firebase().GetRemoteLong("MissionAskTime", 99), 30);
}

// A missing hook is logged but does not hold the chain up: the SDK's own two documents are still
// registered.
TEST_F(FirebaseRemoteTest, WithoutTheGamesHookOnlyTheSdkDefaultsAreRegistered) {
    BringFirebaseUp();
    EXPECT_TRUE(
        Logged("Tallyra: Firebase Default Set Values Funtion is Null, is this intentional?"));
    EXPECT_EQ(remote().registeredDefaults().Keys(),
              (std::vector<std::string>{"LTVjson_Android", "AdsConfig"}));
}

TEST_F(FirebaseRemoteTest, FailingDefaultsHookLeavesFirebaseDownAndTheFailSafeHandsOver) {
    // The exception leaves the hook before the defaults are registered, so SetDefaultsAsync is not
    // reached and Firebase does not become usable. The 6 s run gives the fail-safe time to hand
    // over, and the exception's text ends up in the log.
    RegisterGameHooks([](DefaultsMap&) { throw std::runtime_error("bad default"); });
    RunChain(6);
    EXPECT_TRUE(log.ContainsSubstring("bad default"));
    EXPECT_FALSE(firebase().isFirebaseOkToUse());
    EXPECT_EQ(remote().CallCount("SetDefaultsAsync"), 0);
    EXPECT_TRUE(Logged("Tallyra: CanCallStartupScene from Call from Timer Logic"));
}

TEST_F(FirebaseRemoteTest, FetchThatIsLateNeverOrFailingStillEndsInOneHandOver) {
    struct Case {
        const char* label;
        Reply fetch;
        double runSeconds;
        const char* handOver;
        bool applied;
        // True when the chain finishes after the timer has already handed over. Its own attempt is
        // then refused with a log line, but the remote values are still applied.
        bool refusedLater;
    };
    // The run times are set against the 5 s fail-safe. A fetch answering after 2 s leaves the
    // chain time to hand over itself; one answering after 7 s finds the timer has done so at 5 s,
    // and its run of 9 s lets the late answer be processed. A failing fetch counts as applied,
    // since the chain goes on with the registered defaults.
    const Case cases[] = {
        {"late within the fail-safe", Reply::After(2), 4, "Call from Default", true, false},
        {"later than the fail-safe", Reply::After(7), 9, "Call from Timer Logic", true, true},
        {"never", Reply::Never(), 30, "Call from Timer Logic", false, false},
        {"failing", Reply::Failing("server unreachable", 1, 1), 3, "Call from Default", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshRun();
        ReadLocalAdsConfig();
        log.Clear();
        // The counter belongs to the fixture, so without this reset the second row would see 2
        // instead of 1.
        fetchHookCalls = 0;
        RegisterGameHooks();
        remote().SetServerValue("AdsConfig", RemoteAdsDoc().dump());
        remote().fetchReply = c.fetch;

        RunChain(c.runSeconds);

        EXPECT_TRUE(firebase().isFirebaseOkToUse());
        EXPECT_EQ(LoggedCount(std::string("Tallyra: CanCallStartupScene from ") + c.handOver), 1);
        EXPECT_EQ(log.ContainsSubstring("CanCallStartupScene from"), true);
        EXPECT_EQ(RemoteApplied(), c.applied);
        EXPECT_EQ(fetchHookCalls, c.applied ? 1 : 0);
        EXPECT_EQ(Logged("Tallyra: Cannot Call StartOpenAdLogic because of the check.: Call from "
                         "Default"),
                  c.refusedLater);
    }
}

TEST_F(FirebaseRemoteTest, FailedFetchAppliesTheRegisteredDefaults) {
    // Set on the server but out of reach, because the fetch fails; the switches must come from the
    // registered default instead.
    remote().SetServerValue("AdsConfig", RemoteAdsDoc().dump());
    remote().fetchReply = Reply::Failing("server unreachable");
    RunChain();
    // The chain goes on after a failed fetch without logging the error's text.
    EXPECT_FALSE(log.ContainsSubstring("server unreachable"));
    // The default is the app's own document, which goes through the reader too.
    EXPECT_TRUE(Logged("Tallyra: Placeholder Json Read from Remote Successfully"));
    EXPECT_EQ(sdk->switches.adTimerInter, LocalAdsDoc()["Configs"]["Config"]["SDK_adTimerInter"]);
    EXPECT_TRUE(RemoteApplied());
}

TEST_F(FirebaseRemoteTest, DependencyFailureHandsOverAndKeepsFirebaseDown) {
    firebaseApp().dependencyStatus = DependencyStatus::UnavailableMissing;
    // Running 8 s goes well past the fail-safe, so the absence of its line shows that the chain's
    // own hand-over keeps the timer from acting.
    RunChain(8);
    EXPECT_TRUE(Logged("Tallyra: Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_EQ(LoggedCount("Tallyra: CanCallStartupScene from Call from Default"), 1);
    EXPECT_FALSE(Logged("Tallyra: Firebase Fail Safe Applied."));
    EXPECT_FALSE(firebase().isFirebaseOkToUse());
    EXPECT_EQ(remote().CallCount("SetDefaultsAsync"), 0);
}

TEST_F(FirebaseRemoteTest, OfflineStartHandsOverAtOnceAndNeverStartsFirebase) {
    eng->app().SetReachability(engine::Reachability::None);
    firebase().InitializeFirebase();
    // Checked before any time is stepped: without a network the hand-over happens inside
    // InitializeFirebase itself.
    EXPECT_TRUE(Logged("Tallyra: CanCallStartupScene from Call from Default"));
    // The network coming back does not revive the chain. Even a second InitializeFirebase leaves
    // the dependency check count at 0, so getters keep answering with the caller's fallback for
    // the rest of the run.
    eng->app().SetReachability(engine::Reachability::LocalArea);
    StepSeconds(10);
    firebase().InitializeFirebase();
    StepSeconds(2);
    EXPECT_EQ(firebaseApp().checkCount(), 0);
    EXPECT_FALSE(firebase().isFirebaseOkToUse());
    EXPECT_EQ(firebase().GetRemoteValueString("AdsConfig", "fallback"), "fallback");
    EXPECT_TRUE(Logged("Tallyra: Firebase not ready. Returning default value for key: AdsConfig"));
}

TEST_F(FirebaseRemoteTest, RepeatedStartsAndDoubleAnswersRunEachStageOnce) {
    RegisterGameHooks();
    // Every stage answers twice, so each has to ignore its second answer. If one did not, the
    // stages after it would run again and the counts below would reach 2.
    firebaseApp().dependencyReply = Reply::Twice();
    remote().defaultsReply = Reply::Twice();
    remote().fetchReply = Reply::Twice(0.5);
    remote().activateReply = Reply::Twice();
    firebase().InitializeFirebase();
    // Repeats the start while the first chain is still pending; the call after 3 s repeats it once
    // the chain is done. Neither may start a second chain or log a line about it. The run totals 4
    // s, so the fail-safe has no part in the single hand-over.
    firebase().InitializeFirebase();
    StepSeconds(3);
    firebase().InitializeFirebase();
    StepSeconds(1);

    EXPECT_EQ(firebaseApp().checkCount(), 1);
    EXPECT_EQ(remote().CallCount("SetDefaultsAsync"), 1);
    EXPECT_EQ(remote().CallCount("FetchAsync"), 1);
    EXPECT_EQ(remote().CallCount("ActivateAsync"), 1);
    EXPECT_EQ(LoggedCount("Tallyra: Firebase is ready"), 1);
    EXPECT_EQ(fetchHookCalls, 1);
    EXPECT_EQ(LoggedCount("Tallyra: CanCallStartupScene from Call from Default"), 1);
    EXPECT_FALSE(log.ContainsSubstring("Cannot Call StartOpenAdLogic"));
    EXPECT_FALSE(log.ContainsSubstring("already started"));
}

// An activation that fails ends the chain where it fails: nothing applied,
// no hand-over of its own; the 5 s fail-safe hands over.
TEST_F(FirebaseRemoteTest, AFailedActivationEndsTheChainAndTheFailSafeHandsOver) {
    remote().SetServerValue("AdsConfig", RemoteAdsDoc().dump());
    remote().activateReply = Reply::Failing("activation refused");
    RegisterGameHooks();
    RunChain();
    EXPECT_FALSE(RemoteApplied());
    EXPECT_EQ(fetchHookCalls, 0);
    EXPECT_FALSE(Logged("Tallyra: CanCallStartupScene from Call from Default"));
    // Steps from 3 s to 6 s, so that the 5 s fail-safe falls between the checks above and those
    // below.
    StepSeconds(3);
    EXPECT_TRUE(Logged("Tallyra: Firebase Fail Safe Applied."));
    EXPECT_TRUE(Logged("Tallyra: CanCallStartupScene from Call from Timer Logic"));
}

TEST_F(FirebaseRemoteTest, FetchUsesATwelveHourCache) {
    RunChain();
    // The expiration is in seconds, 12 * 3600 = 43200. Comparing with an optional also fails when
    // no expiration was recorded at all.
    EXPECT_EQ(remote().lastCacheExpiration(), std::optional<std::uint64_t>(12 * 3600));
}

TEST_F(FirebaseRemoteTest, ScreenStaysAwakeOnlyWhenTheDocumentAsks) {
    for (bool neverSleep : {false, true}) {
        SCOPED_TRACE(neverSleep);
        FreshRun();
        ReadLocalAdsConfig();
        // A starting value that the switch has to leave alone when it is false. True sets -1;
        // false does not reset the timeout to anything, so 30 remains.
        eng->device().sleepTimeout = 30;
        auto doc = RemoteAdsDoc();
        doc["Configs"]["Config"]["ScreenNeverSleep"] = neverSleep;
        remote().SetServerValue("AdsConfig", doc.dump());
        RunChain();
        // Without this the false row would also pass if the document had not been applied, since
        // the timeout would then still be 30.
        ASSERT_TRUE(RemoteApplied());
        EXPECT_EQ(eng->device().sleepTimeout, neverSleep ? -1 : 30);
    }
}

TEST_F(FirebaseRemoteTest, ThresholdsComeFromTheRemoteDocumentInSinglePrecision) {
    RunChain();
    // Thresholds pass through float before being stored as double, which is why the expected
    // numbers carry rounding digits. 0.035132 as a float widens to about 0.0351319984, and
    // EXPECT_DOUBLE_EQ would tell that apart from the same text parsed as a double.
    EXPECT_DOUBLE_EQ(firebase().LtvDay1Top10, 0.035131998360157013);
    EXPECT_DOUBLE_EQ(firebase().LtvDay1Top50, static_cast<double>(0.0024639999028295279f));

    struct Case {
        const char* label;
        std::string document;
        double top10;
        double top50;
    };
    const Case cases[] = {
        {"a member left out is a threshold of 0",
         R"({"ltvjson":{"AdLTV_OneDay_Top10Percent":0.5}})", static_cast<double>(0.5f), 0.0},
        {"text that does not parse keeps the thresholds", "not a document", 0.035131998360157013,
         static_cast<double>(0.0024639999028295279f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        firebase().LTVjson = c.document;
        firebase().loadLTVData();
        EXPECT_DOUBLE_EQ(firebase().LtvDay1Top10, c.top10);
        EXPECT_DOUBLE_EQ(firebase().LtvDay1Top50, c.top50);
        // Puts the default thresholds back before the next row. Otherwise the unparsable text
        // would keep the 0.5 and 0 left by the first row instead of the defaults it is compared
        // with.
        firebase().LTVjson = FirebaseManager::kDefaultLTVjson;
        firebase().loadLTVData();
    }
    // A thresholds text that does not read ends the chain without a line.
    EXPECT_FALSE(log.ContainsSubstring("Lifetime revenue thresholds document could not be read"));
}

TEST_F(FirebaseRemoteTest, GettersReadTypedValuesAndFallBackOnAnyFailure) {
    // Values are stored in different types on purpose: the bool is the text "true", which the
    // getter converts, while "abc" converts to neither a number nor a bool and drives the error
    // paths.
    remote().SetServerValue("L", std::int64_t{42});
    remote().SetServerValue("B", std::string("true"));
    remote().SetServerValue("D", 2.5);
    remote().SetServerValue("S", std::string("hello"));
    remote().SetServerValue("Bad", std::string("abc"));

    // Not ready yet: every getter answers its default.
    EXPECT_EQ(firebase().GetRemoteLong("L", 7), 7);
    EXPECT_TRUE(firebase().GetRemoteValueBool("B", true));
    EXPECT_EQ(firebase().GetRemoteValueDouble("D", 1.5), 1.5);
    EXPECT_EQ(firebase().GetRemoteValueString("S", "def"), "def");
    EXPECT_EQ(LoggedCount("Tallyra: Firebase not ready. Returning default value for key: L"), 1);

    RunChain();
    struct Case {
        // The read is kept as a callable because the getter logs when it is called. Reading while
        // the table is built would put the line in the log before the loop clears it.
        std::function<std::string()> read;
        std::string value;
        std::string line;
    };
    auto& f = firebase();
    // A key with no value differs from a value that cannot be converted. "Missing" reads as 0 and
    // is logged as retrieved, so the caller's 9 is not used; "Bad" raises an error and gives back
    // the caller's default, 7. Callers that need their fallback for an absent key cannot rely on
    // the getter for it once Firebase is ready.
    const Case cases[] = {
        {[&] { return std::to_string(f.GetRemoteLong("L", 7)); }, "42",
         "Tallyra: Retrieved remote value for key: L. Value: 42"},
        {[&] { return engine::ToText(f.GetRemoteValueBool("B", false)); }, "True",
         "Tallyra: Retrieved remote boolean value for key: B. Value: True"},
        {[&] { return engine::ToText(f.GetRemoteValueDouble("D", 0)); }, "2.5",
         "Tallyra: Retrieved remote double value for key: D. Value: 2.5"},
        {[&] { return f.GetRemoteValueString("S", "def"); }, "hello",
         "Tallyra: Retrieved remote string value for key: S. Value: hello"},
        {[&] { return std::to_string(f.GetRemoteLong("Missing", 9)); }, "0",
         "Tallyra: Retrieved remote value for key: Missing. Value: 0"},
        {[&] { return std::to_string(f.GetRemoteLong("Bad", 7)); }, "7",
         "Tallyra: [Error] Exception while retrieving remote value for key: Bad. Returning "
         "default value. Exception: "},
        {[&] { return engine::ToText(f.GetRemoteValueBool("Bad", true)); }, "True",
         "Tallyra: [Error] Exception while retrieving remote boolean value for key: Bad. "
         "Returning default value. Exception: "},
        {[&] { return engine::ToText(f.GetRemoteValueDouble("Bad", 0.25)); }, "0.25",
         "Tallyra: [Error] Exception while retrieving remote double value for key: Bad. "
         "Returning default value. Exception: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        EXPECT_EQ(c.read(), c.value);
        // Matches a part of the log, because the error lines go on with the exception's own text
        // after "Exception: ".
        EXPECT_TRUE(log.ContainsSubstring(c.line));
    }
}

}  // namespace
