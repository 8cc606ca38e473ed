/*
 * Plays whole runs of the application with the SDK at work in them, and judges each from outside
 * by its log, its events file, its report and the engine's state. The fixture holds default
 * options, a temporary data folder and the output streams; a test picks a start scene and a
 * length, supplies a scenario of timed commands and calls app::Run, which returns when the run is
 * over. What the result does not carry is gathered by callbacks: atEnd looks at the engine when
 * the run ends, and setupHooks post work for a chosen second. These callbacks write into the
 * test's own locals, which are set to failing values first and checked after Run. A LogCapture has
 * to exist before Run to hear the run's lines.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/max/MaxSdk.h"
#include "platform/vendors/play/ReviewManager.h"
#include "sdk/Tallyra.h"

namespace {

// Whole runs through the SDK's own panels and its demonstration scenes.
class SdkPanels : public ::testing::Test {
  protected:
    SdkPanels() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = true;
        // Run is given pointers, so both streams must live as long as env is used; as members of
        // the fixture they do.
        env.out = &out;
        env.err = &err;
    }

    // Writes the commands to a file and points the options at it. The stream is a temporary,
    // closed at the end of its statement, so the file is complete before Run reads it. A second
    // call in the same test replaces the first scenario.
    void Scenario(const std::string& text) {
        options.scenario = dir / "scenario.txt";
        std::ofstream(options.scenario) << text;
    }

    // The lines of `wanted` start lines of the log in this order (others between).
    static ::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                              const std::vector<std::string>& wanted) {
        // Index of the first wanted entry not yet met. One pass over the log moves it on: for
        // wanted A, B the lines A, X, B take it to 1, 1, 2, which is success, while B, A leave it
        // at 1 and the failure names B.
        std::size_t next = 0;
        for (const std::string& line : lines) {
            // A line can satisfy one entry at most, so an entry listed twice needs two lines. The
            // size check comes first because next stands past the end once everything has been
            // found.
            if (next < wanted.size() && line.rfind(wanted[next], 0) == 0) ++next;
        }
        if (next == wanted.size()) return ::testing::AssertionSuccess();
        // next is below the size here, so indexing is valid, and the entry it names is the first
        // that was not met in its turn.
        return ::testing::AssertionFailure()
               << "missing, or out of order: \"" << wanted[next] << "\"";
    }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SdkPanels, TheSampleScenarioTapsEveryButtonAndRunsEachCallInOrder) {
    options.startScene = "QV_MainMenu";
    // The sample scenario is read from the source assets and not copied into the test, so a step
    // added to or taken from that file has to be matched in the list below.
    options.scenario = std::string(CITYRUN_SOURCE_ASSETS) + "/scenarios/sample.txt";
    options.seconds = 42;
    engine::LogCapture log;
    // No count can be -1, so these checks fail too if atEnd is never called.
    int debuggerShown = -1;
    int reviewsShown = -1;
    // Both counters belong to services of the run's engine, so they are copied out here, where the
    // engine is at hand.
    env.atEnd = [&](engine::Engine& e) {
        debuggerShown = e.Service<vendors::max::MaxSdk>().mediationDebuggerShown();
        reviewsShown = e.Service<vendors::play::ReviewManager>().launchesShown();
        EXPECT_EQ(e.Scenes().activeSceneName(), "SampleSceneForAds");
    };
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;

    // Each bare "Scenario " entry takes up the next log line that begins so, and an SDK line
    // listed after it must come later than that line. This ties the SDK's answers to the steps
    // that caused them, while unrelated lines may stand between.
    EXPECT_TRUE(
        InOrder(log.Texts(), {
                                 // The demonstration's hooks are registered before remote defaults.
                                 "Tallyra: customRemote",
                                 "Tallyra: customRemote End",
                                 "Tallyra: fetchRemoteValues",
                                 "Tallyra: Call sent to Show MainMenu from ",
                                 // initAds
                                 "Scenario ",
                                 "SDK VERSION: Tallyra_4.9",
                                 // the dropdown: LevelFailed, then "Selection1", which keeps it
                                 "Scenario ",
                                 "Tallyra: LevelFailed",
                                 "Scenario ",
                                 "Tallyra: LevelFailed",
                                 // showBanner, showBigBanner
                                 "Scenario ",
                                 "Scenario ",
                                 // showInter and showRewardedAd at the chosen placement
                                 "Scenario ",
                                 "Tallyra: Trying to show ad for LevelFailed",
                                 "Scenario ",
                                 "Tallyra: Trying to show ad for LevelFailed",
                                 // showRewardedInterestitial, hideBanner, hideBigBanner
                                 "Scenario ",
                                 "Scenario ",
                                 "Scenario ",
                                 // showRateUS with level 3: the five-star dialog, five stars
                                 "Scenario ",
                                 "Tallyra: Level Matched.Trying to Show Rating Dialog",
                                 "Scenario ",
                                 "Tallyra: [Firebase] Event Logged: UserRatedInGame",
                                 "Tallyra: [Firebase] Event Logged: GoodRatingGiven",
                                 "Tallyra: inAppReviewDialog Showing",
                                 // changeScene, backtoMainScene
                                 "Scenario ",
                                 "Tallyra: Changing Scene....",
                                 "Scenario ",
                                 // a rewarded video on MAX after the reload
                                 "Scenario ",
                                 "Tallyra: GamePlay",
                                 "Scenario ",
                                 "Tallyra: Trying to show ad for GamePlay",
                                 "Tallyra: Max Data Log Successful for Firebase for AdStatus "
                                 "AdPaid: Placeholder: GamePlay",
                             }));
    EXPECT_EQ(debuggerShown, 1);
    EXPECT_EQ(reviewsShown, 1);
    // InOrder lets extra lines pass, so taps that found no usable button have to be looked for
    // separately.
    for (const std::string& line : log.Texts()) {
        EXPECT_EQ(line.find("cannot be tapped"), std::string::npos) << line;
        EXPECT_EQ(line.find("has no button"), std::string::npos) << line;
    }
}

// The sample's scene change reloads the scene that carries the SDK object;
// the managers that came with the reload must not answer the networks too.
// Seen from outside: every MAX payment the network made reaches analytics
// once, before the change and after it.
TEST_F(SdkPanels, TheSampleRunReportsEachPaymentOnce) {
    options.startScene = "QV_MainMenu";
    // Long enough for the tap added at 44 and its three-second video to finish before the run
    // ends.
    options.seconds = 50;
    options.events = dir / "events.jsonl";
    std::ifstream sample(std::string(CITYRUN_SOURCE_ASSETS) + "/scenarios/sample.txt");
    std::stringstream scenario;
    // The sample is copied whole and one command is put after it. The sample must therefore end
    // with a line break, or the new command would run on into its last line.
    scenario << sample.rdbuf();
    // Back on the ads scene after the reload the sample shows a rewarded
    // video on MAX; a second one follows. Each is filled and a few seconds long.
    scenario << "at 44 tap ShowRewardedButton\n";
    Scenario(scenario.str());
    nlohmann::json market = nlohmann::json::parse(
        std::ifstream(std::string(CITYRUN_SOURCE_ASSETS) + "/ad-market.json"));
    // Chance is taken out of MAX's rewarded videos: every request is filled and no display fails.
    // Otherwise the number of payments after the scene change could fall below the two asked for.
    market["max"]["rewarded"]["fillRate"] = 1;
    market["max"]["rewarded"]["displayFailureRate"] = 0;
    market["max"]["rewarded"]["onScreenSeconds"] = 3;
    options.adMarket = dir / "ad-market.json";
    std::ofstream(options.adMarket) << market.dump();
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;

    // Events are split by their time: 31.9 counts as before and exactly 32 as after. A payment and
    // its analytics events have to lie on the same side for the counts to agree.
    constexpr double kSceneChange = 32;
    // What the MAX network says it paid, set against the two reports of it in Firebase,
    // ad_impression and AdPaid.
    struct Counts {
        int maxPaid = 0;
        int impressions = 0;
        int maxAdPaid = 0;
    } before, after;
    std::ifstream in(options.events);
    std::string text;
    while (std::getline(in, text)) {
        const nlohmann::json event = nlohmann::json::parse(text);
        Counts& c = event["time"].get<double>() < kSceneChange ? before : after;
        // Counted ahead of the service filter on the next line, which drops everything that is not
        // Firebase's.
        if (event["service"] == "max" && event["name"] == "paid") ++c.maxPaid;
        if (event["service"] != "firebase") continue;
        if (event["name"] == "ad_impression") ++c.impressions;
        if (event["name"] != "AdPaid") continue;
        // An AdPaid event names its platform among its parameters, so only those marked Max are
        // set against MAX payments. ad_impression is counted whatever it carries.
        for (const auto& p : event["params"])
            if (p["name"] == "AdPlatform" && p["value"] == "Max") ++c.maxAdPaid;
    }
    // Without this floor a run that paid nothing would pass, as 0 equals 0 in the comparisons
    // below.
    EXPECT_GE(after.maxPaid, 2);
    // Equality catches both faults: with two payments, a second manager that also answered would
    // bring four reports, and a lost callback would bring fewer than two.
    for (const Counts* c : {&before, &after}) {
        EXPECT_EQ(c->impressions, c->maxPaid);
        EXPECT_EQ(c->maxAdPaid, c->maxPaid);
    }
}

// The network is cut before the game asks for an interstitial: the dialog
// slows the game, a retry while still offline keeps it, and a retry with the
// network back closes it at full speed.
TEST_F(SdkPanels, ANetworkCutBeforeAnAdRequestOpensTheDialogAndRetryRecovers) {
    options.startScene = content::sdk::kTallyraSplashScene;
    options.seconds = 60;
    // To be read together with the request posted for second 40 below: the network goes at 35, the
    // request opens the dialog at 40, the retry at 41 is still offline, the network returns at 45
    // and the retry at 46 closes the dialog.
    Scenario(
        "at 0 tutorial close\n"
        "at 30 tap PlayButton\n"
        "at 35 network none\n"
        "at 41 nointernet retry\n"
        "at 45 network wifi\n"
        "at 46 nointernet retry\n");
    float scaleWhileOpen = -1;
    bool openAt40 = false;
    // The scenario has no command for an ad request, so a hook posts one on the engine's
    // scheduler. The job keeps references to the engine and to this test's locals, which is sound
    // because it runs inside app::Run, while they all still exist.
    env.setupHooks.push_back([&](engine::Engine& e, const app::RunOptions&) {
        // The game's ad request, as its ad break makes it.
        e.Scheduler().PostAfter(40, [&e, &scaleWhileOpen, &openAt40] {
            Tallyra* sdk = Tallyra::Instance();
            // Without an SDK the locals keep -1 and false, and the checks after the run fail.
            if (!sdk) return;
            sdk->ShowInterestitial(Tallyra::Placeholders::AdBreak, "Break", {});
            // Read straight after the call, so the dialog must have opened and slowed the game
            // within ShowInterestitial itself, not a frame later.
            scaleWhileOpen = e.Time().timeScale();
            openAt40 = sdk->scene.NoInternetDialog && sdk->scene.NoInternetDialog->activeSelf();
        });
        return std::string();
    });
    bool closed = false;
    int retries = -1;
    env.atEnd = [&](engine::Engine& e) {
        Tallyra* sdk = Tallyra::Instance();
        closed = sdk && !sdk->scene.NoInternetDialog->activeSelf();
        retries = static_cast<int>(
            e.Service<vendors::firebase::Analytics>().EventsNamed("RetryInternetCheck").size());
    };
    engine::LogCapture log;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;
    EXPECT_TRUE(openAt40);
    EXPECT_FLOAT_EQ(scaleWhileOpen, 0.1f);
    EXPECT_TRUE(log.Contains("Tallyra: No Internet to Show Inter Ads"));
    EXPECT_TRUE(log.Contains("Tallyra: There is No Network Connection."));
    // The scenario retries twice but a single event is expected, so this event is not a plain
    // count of taps.
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(closed);
    // The scale in the final report shows that closing the dialog gave back the full speed, and
    // did more than hide the panel.
    EXPECT_FLOAT_EQ(result.report["time_scale"].get<float>(), 1.f);
}

// A restart under the dialog: the new city runs at the dialog's speed until
// the dialog is closed, not at full speed beneath it.
TEST_F(SdkPanels, ACityRestartedUnderTheDialogKeepsItsSpeed) {
    options.startScene = content::sdk::kTallyraSplashScene;
    options.seconds = 70;
    // The dialog is opened by the request posted for 40, so the pause at 41 and the restart at 42
    // both happen beneath it. The network stays away until 64, which keeps the dialog open when
    // the state is read at 58.
    Scenario(
        "at 0 tutorial close\n"
        "at 30 tap PlayButton\n"
        "at 35 network none\n"
        "at 41 tap PauseButton\n"
        "at 42 tap PauseRestartButton\n"
        "at 64 network wifi\n"
        "at 65 nointernet retry\n");
    float scaleAfterRestart = -1;
    bool openAfterRestart = false;
    std::string sceneAfterRestart;
    int citiesLoaded = 0;
    env.setupHooks.push_back([&](engine::Engine& e, const app::RunOptions&) {
        // The game's ad request, as its ad break makes it, opens the dialog.
        e.Scheduler().PostAfter(40, [] {
            if (Tallyra* sdk = Tallyra::Instance())
                sdk->ShowInterestitial(Tallyra::Placeholders::AdBreak, "Break", {});
        });
        // Second 58 is 16 seconds after the restart is tapped, time for the new city to load, and
        // 6 before the network returns.
        e.Scheduler().PostAfter(
            58, [&e, &scaleAfterRestart, &openAfterRestart, &sceneAfterRestart] {
                scaleAfterRestart = e.Time().timeScale();
                Tallyra* sdk = Tallyra::Instance();
                openAfterRestart =
                    sdk && sdk->scene.NoInternetDialog && sdk->scene.NoInternetDialog->activeSelf();
                sceneAfterRestart = e.Scenes().activeSceneName();
            });
        return std::string();
    });
    engine::LogCapture log;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;
    // This line serves as the mark of a city starting: one for the first and one for the restarted
    // city. Without the second, the checks below would be describing the old city.
    for (const std::string& line : log.Texts()) {
        if (line.find("AdBreakTime-----") != std::string::npos) ++citiesLoaded;
    }
    EXPECT_EQ(citiesLoaded, 2) << "the city was not restarted";
    EXPECT_EQ(sceneAfterRestart, "GamePlay");
    EXPECT_TRUE(openAfterRestart);
    // 0.1 is the dialog's own scale, as in the test before. A value of 1 would mean the restart
    // had reset the speed while the dialog was still up.
    EXPECT_FLOAT_EQ(scaleAfterRestart, 0.1f);
    // After the retry at 65 nothing may hold the game back, so the restart must not have made the
    // slow speed lasting.
    EXPECT_FLOAT_EQ(result.report["time_scale"].get<float>(), 1.f);
}

// Every line the SDK writes in a default run is one of its own: no notice of
// a stand-in's second answer, no reader's diagnostics.
TEST_F(SdkPanels, TheSdkLinesOfADefaultRunAreItsOwn) {
    options.startScene = content::sdk::kTallyraSplashScene;
    options.seconds = 120;
    Scenario("at 0 tutorial close\nat 30 tap PlayButton\n");
    engine::LogCapture log;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;
    // Each entry is the beginning of a line, cut off before the part that varies. The list permits
    // and does not demand: an entry no line matches is no failure, but a new SDK message needs its
    // beginning added here.
    const std::vector<std::string> own{
        "Tallyra: Call sent to Load Main Menu Scene.",
        "Tallyra: Start Method Called.",
        "Tallyra: Quality Adjuster:: ",
        "Tallyra: User Session No is ",
        "Tallyra: User Play Day is ",
        "Tallyra: Consent Started.",
        "Tallyra: OnConsentInfoUpdated",
        "Tallyra: LoadAndShowConsentFormIfRequired",
        "Tallyra: customRemote",
        "Tallyra: Custom Default Values Set.",
        "Tallyra: Firebase is ready",
        "Tallyra: Placeholder Json Read from Remote Successfully",
        "Tallyra: fetchRemoteValues",
        "Tallyra: FirebaseFetchData RM :Complete: EnableLogs:",
        "Tallyra: CanCallStartupScene from Call from Default",
        "Tallyra: OpenAdsManager: ",  // the ad managers' own lines
        "Tallyra: OpenAds are Disabled because of Session Numbers.",
        "Tallyra: Call sent to Show MainMenu from ",
        "Tallyra: Byte Brew Prefab Setting isEnabled is ",
        "Tallyra: ByteBrew Enabled",
        "Tallyra: AppsFlyer Enabled",
        "Tallyra: Buffer Data List Size is ",
        "Tallyra: [Firebase] Parameterized Event Logged: ",
        "Tallyra: Internet Check Value is ",
        "Tallyra: App Update Check Failed with Error: ",
        "Tallyra: onConversionDataSuccess - ",
        "Tallyra BB:: ",
        // The ad managers, lifetime revenue and the update flow.
        "Tallyra: *** ",
        "Tallyra: LTV Logged: ",
        "Tallyra: Admob Data Log Successful for Firebase for AdStatus ",
        "Tallyra: AdmobInterHandleAdLoaded event received",
        "Tallyra: App Update Check is Successful.Starting Update Logic with Staneless Days: ",
        "Tallyra: App Update Started.",
        "Tallyra: App Update Finished.",
        "Tallyra: Update Failed with Error: ",
        "Tallyra: BannerHandleAdLoaded event received Network: ",
        "Tallyra: onBannerAdPaid ",
        "Tallyra: Buffer Entry Admob Done",
        "Tallyra: Object Added to Buffer",
        "Tallyra: Bytebrew has issues cannot log Event ",
        "Tallyra: Call Sent to Load Admob Inter ",
        "Tallyra: Call Sent to Load Max Inter ",
        "Tallyra: Max Inter Ad Loaded ",
        "Tallyra: Max Callbacks Added.",
        "Tallyra: Call sent to Enable Temporary OpenAds Paused",
        "Tallyra: Temporary OpenAds Paused ",
        "Tallyra: Cannot Show Open Ads because they are Temporarily Disabled.",
        "Tallyra: The App is No Longer in Bckground",
        "Tallyra: The App is in Bckground",
        "Tallyra: Session Check Matched for OpenAds. Should Show OpenAds.",
        "Tallyra: HandleRewardedVideoAdLoaded event received with Network",
        "Tallyra: Loading Rewarded Ads.",
        "Tallyra: Loading RewardedVideoAd",
        "Tallyra: Rewarded interstitial ad loaded with response : ",
        "Tallyra: MMP Request Data Log Successful for Admob Impression Data",
        "Tallyra: Native Ad Loaded.",
        "Tallyra: NativeAds are Enabled.",
        "Tallyra: Not logging ADREQUESTS and BannerData to Firebase",
        "Tallyra: Show Banner Called Before Init.",
        "Tallyra: Showing Adaptive Banner",
    };
    int sdkLines = 0;
    for (const std::string& line : log.Texts()) {
        // The colon is left out on purpose of the match, so lines that begin "Tallyra BB::" are
        // held to the list as well.
        if (line.rfind("Tallyra", 0) != 0) continue;
        ++sdkLines;
        bool known = false;
        for (const std::string& prefix : own) known = known || line.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << line;
    }
    // A run in which the SDK stayed silent would pass the loop untested, so a fair number of its
    // lines is required.
    EXPECT_GT(sdkLines, 20);
    // The reminder is written straight to the engine's log, and is pending.
    EXPECT_TRUE(log.Contains("Notification: Scheduled Success."));
    // Presence and size are asserted, not merely expected, because the lines below index the first
    // pending entry.
    ASSERT_TRUE(result.report.contains("notifications"));
    ASSERT_EQ(result.report["notifications"]["pending"].size(), 1u);
    EXPECT_EQ(result.report["notifications"]["pending"][0]["id"], 1234);
    // Repeating every 24 hours makes it a daily reminder, and the size check above means it was
    // scheduled only once.
    EXPECT_EQ(result.report["notifications"]["pending"][0]["repeat_hours"], 24.0);
}

}  // namespace
