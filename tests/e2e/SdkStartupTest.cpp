/*
 * Runs the whole application from the SDK's splash scene and judges each run by what it leaves
 * behind: log lines, the result's report, an event file, or the engine as a callback sees it at
 * the end. A test first adjusts the fixture's options, writes a scenario file if it needs one and
 * starts a log capture, then calls app::Run. Options, scenario and callback must be in place
 * before that call, because it returns with the run already over. Saved data lives in the
 * fixture's temporary directory, so two runs inside one test share it.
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
#include "platform/vendors/consent/ConsentInformation.h"
#include "sdk/Tallyra.h"

namespace {

// Whole runs through the SDK's splash, the way cityrun runs them.
class SdkStartup : public ::testing::Test {
  protected:
    SdkStartup() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.startScene = content::sdk::kTallyraSplashScene;
        options.seconds = 45;
        options.quiet = true;
        // The run writes into these two fixture streams through plain pointers, so the streams
        // have to outlive app::Run; as members they do. The tests print err when the exit code is
        // not 0.
        env.out = &out;
        env.err = &err;
    }

    // Must be called before app::Run. The unnamed ofstream is destroyed at the end of its
    // statement, which flushes and closes the file before the run can read it.
    void Scenario(const std::string& text) {
        options.scenario = dir / "scenario.txt";
        std::ofstream(options.scenario) << text;
    }

    // The lines of `wanted` appear in the log in this order (others between).
    static ::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                              const std::vector<std::string>& wanted) {
        // One greedy pass: next is the index of the wanted line still being looked for, and a log
        // line moves it by at most one. With A, B wanted, the log A, C, B takes next through 1, 1,
        // 2 and succeeds; the log B, A stops at 1 and reports B. A text wanted twice therefore
        // needs two log lines. The size check keeps wanted from being indexed past its end after
        // the last match.
        std::size_t next = 0;
        for (const std::string& line : lines) {
            if (next < wanted.size() && line == wanted[next]) ++next;
        }
        if (next == wanted.size()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "missing, or out of order: \"" << wanted[next] << "\"";
    }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SdkStartup, SplashToTheCityThroughConsentRemoteConfigurationAndTheMenu) {
    // The tap comes at 30 of the 45 seconds set by the fixture, which leaves 15 for the city to
    // load before atEnd looks at the scenes.
    Scenario("at 30 tap PlayButton\n");
    engine::LogCapture log;
    bool looked = false;
    // Live engine and SDK state is inspected here, while the run still holds the engine. A failing
    // ASSERT returns from the lambda alone, not from the test, so the null check protects the
    // dereferences below it without ending the run.
    env.atEnd = [&](engine::Engine& e) {
        looked = true;
        EXPECT_EQ(e.Scenes().activeSceneName(), "GamePlay");
        EXPECT_TRUE(e.Scenes().IsSceneLoaded("Controller"));
        Tallyra* sdk = Tallyra::Instance();
        ASSERT_NE(sdk, nullptr);
        // The same SDK object served splash, menu and city.
        EXPECT_EQ(sdk->session.currentActiveSceneName, "GamePlay");
        EXPECT_TRUE(sdk->session.AdsSDKInitialized);
        EXPECT_EQ(sdk->session.SDKsessionNumber, 1);
        // Consent information is requested once for the launch, although the run passes through
        // three scenes.
        EXPECT_EQ(e.Service<vendors::consent::ConsentInformation>().CallCount("Update"), 1);
    };
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    // Without this flag, a callback that was not called would skip its expectations and the test
    // could still pass.
    ASSERT_TRUE(looked);
    EXPECT_TRUE(InOrder(log.Texts(), {
                                         "Tallyra: Call sent to Load Main Menu Scene.",
                                         "Tallyra: Start Method Called.",
                                         "Tallyra: User Session No is 1",
                                         "Tallyra: User Play Day is 0",
                                         "Tallyra: Consent Started.",
                                         "Tallyra: OnConsentInfoUpdated",
                                         "Tallyra: LoadAndShowConsentFormIfRequired",
                                         "Tallyra: Firebase is ready",
                                         "Tallyra: CanCallStartupScene from Call from Default",
                                         "SDK VERSION: Tallyra_4.9",
                                     }));
    // Matched as a substring because the text goes on after "from ".
    EXPECT_TRUE(log.ContainsSubstring("Tallyra: Call sent to Show MainMenu from "));
    EXPECT_FALSE(log.Contains("Tallyra: Consent Fail Safe Applied."));
    EXPECT_FALSE(log.Contains("Tallyra: Firebase Fail Safe Applied."));
    EXPECT_EQ(result.report["preferences"]["SDKsessionNumber"], 1);
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    // Keys and ad unit identifiers from the settings never reach the log.
    for (const std::string& line : log.Texts()) {
        EXPECT_EQ(line.find("cityrunDevKeyForTheSimulatedService"), std::string::npos) << line;
        EXPECT_EQ(line.find("ca-app-pub-7351960000000000"), std::string::npos) << line;
    }
}

TEST_F(SdkStartup, ASecondRunOnTheSameDataCountsSessionTwo) {
    options.seconds = 15;
    ASSERT_EQ(app::Run(options, env).exitCode, 0) << err.str();
    // Created between the two runs, so the lines checked below belong to the second one. Both runs
    // use the same dataDir, which is how the session count gets from 1 to 2 while the play day
    // stays 0.
    engine::LogCapture log;
    auto second = app::Run(options, env);
    ASSERT_EQ(second.exitCode, 0) << err.str();
    EXPECT_TRUE(log.Contains("Tallyra: User Session No is 2"));
    EXPECT_TRUE(log.Contains("Tallyra: User Play Day is 0"));
    EXPECT_EQ(second.report["preferences"]["SDKsessionNumber"], 2);
    EXPECT_EQ(second.report["scene"], "MainMenu");
}

TEST_F(SdkStartup, OfflineRunStillReachesTheMainMenu) {
    Scenario("at 0 network none\n");
    options.seconds = 15;
    engine::LogCapture log;
    // Starts as true so that the test fails if atEnd is not called; the callback has to find an
    // empty call list to clear it.
    bool askedForConsent = true;
    env.atEnd = [&](engine::Engine& e) {
        askedForConsent = !e.Service<vendors::consent::ConsentInformation>().calls().empty();
    };
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_EQ(result.report["scene"], "MainMenu");
    EXPECT_FALSE(askedForConsent);
    // These two checks belong together: the startup scene is allowed to load even though Firebase
    // did not report ready.
    EXPECT_TRUE(log.Contains("Tallyra: CanCallStartupScene from Call from Default"));
    EXPECT_FALSE(log.Contains("Tallyra: Firebase is ready"));
}

TEST_F(SdkStartup, ConsentThatNeverAnswersStillLeavesTheSplash) {
    Scenario("at 0 consent info never\n");
    // The fail safe has to fire and the menu has to load within these 30 seconds, since no consent
    // answer will arrive to move the splash on.
    options.seconds = 30;
    engine::LogCapture log;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_TRUE(log.Contains("Tallyra: Consent Fail Safe Applied."));
    EXPECT_FALSE(log.Contains("Tallyra: OnConsentInfoUpdated"));
    EXPECT_EQ(result.report["scene"], "MainMenu");
}

// While the player has the consent form open no ad may load or show: the
// launch ad and the menu wait for the form to close, however long it stays.
TEST_F(SdkStartup, AdsWaitForAnOpenConsentForm) {
    // Has to match the 20 in the scenario's formreply line, because both the log times and the
    // event times are compared with it. The 40-second run leaves 20 seconds after the form closes
    // for the launch ad.
    constexpr double kFormCloses = 20;
    Scenario("at 0 consent form required\nat 0 consent formreply late 20\n");
    options.seconds = 40;
    options.events = dir / "events.jsonl";
    engine::LogCapture log;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_FALSE(log.Contains("Tallyra: Consent Fail Safe Applied."));
    // -1 means not seen yet, and the "< 0" tests below keep the first match. A missing line cannot
    // pass: formClosed left at -1 fails against 20, and firstAdLine left at -1 fails against
    // formClosed.
    double formClosed = -1;
    double firstAdLine = -1;
    for (const engine::LogLine& line : log.Lines()) {
        if (formClosed < 0 && line.text == "Tallyra: LoadAndShowConsentFormIfRequired")
            formClosed = line.realTime;
        if (firstAdLine < 0 && (line.text.find("OpenAdsManager: ") != std::string::npos ||
                                line.text == "Tallyra: Firebase is ready"))
            firstAdLine = line.realTime;
    }
    EXPECT_GE(formClosed, kFormCloses);
    EXPECT_GE(firstAdLine, formClosed);

    // From outside: the networks were paid for nothing before the form closed,
    // and the launch ad came after it.
    std::ifstream in(options.events);
    std::string text;
    int paymentsBefore = 0;
    int paymentsAfter = 0;
    int requestsBefore = 0;
    // The file holds one JSON object per line. If it could not be opened the loop would not run
    // and the two "before" counts would be 0, but paymentsAfter would be 0 as well and fail its
    // check.
    while (std::getline(in, text)) {
        const nlohmann::json event = nlohmann::json::parse(text);
        // The comparison is strict, so an event at exactly 20 counts as after the form closed.
        const bool before = event["time"].get<double>() < kFormCloses;
        // Requests are counted ahead of the next line, which skips every event that is not a
        // payment.
        if (event["name"] == "request" && before) ++requestsBefore;
        if (event["name"] != "paid") continue;
        (before ? paymentsBefore : paymentsAfter) += 1;
    }
    EXPECT_EQ(requestsBefore, 0) << "an ad was asked for under the open form";
    EXPECT_EQ(paymentsBefore, 0);
    EXPECT_GE(paymentsAfter, 1);
    EXPECT_EQ(result.report["ads"]["formats"]["appopen"]["admob"]["shows"], 1);
    EXPECT_EQ(result.report["scene"], "MainMenu");
}

}  // namespace
