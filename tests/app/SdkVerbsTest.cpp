// The scenario verbs of the vendor stand-ins, read the way cityrun reads a
// scenario file and played through whole runs of the SDK's splash.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "app/lib/Scenario.h"
#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"

namespace {

TEST(SdkScenarioVerbs, VendorLinesAreReadAndBadOnesNamed) {
    struct Case {
        const char* line;
        bool good;
    };
    const Case cases[] = {
        {"at 0 consent info never", true},
        {"at 0 consent info late 7", true},
        {"at 0 consent info error \"no form\"", true},
        {"at 0 consent form required", true},
        {"at 0 consent user declines", true},
        {"at 0 firebase fetch never", true},
        {"at 0 firebase fetch late 9", true},
        {"at 0 firebase defaults twice", true},
        {"at 0 max init late 2", true},
        {"at 0 admob init never", true},
        {"at 0 bytebrew init never", true},
        {"at 0 appsflyer conversion organic", true},
        {"at 0 android fail Toast.makeText \"gone\"", true},
        {"at 0 consent info sometimes", false},
        {"at 0 consent", false},
        {"at 0 firebase fetch late", false},
        {"at 0 max init late soon", false},
        {"at 0 admob", false},
        {"at 0 android explode", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto scenario = app::ParseScenario(c.line, "vendors.txt", error);
        EXPECT_EQ(static_cast<bool>(scenario), c.good) << error;
        if (!c.good) {
            EXPECT_NE(error.find("vendors.txt:1"), std::string::npos) << error;
        }
    }
}

// Each scripted failure takes its documented road, and the splash is left.
TEST(SdkScenarioVerbs, ScriptedVendorFailuresTakeTheirFallbackAndLeaveTheSplash) {
    struct Case {
        const char* scenario;
        const char* expected;  // a line of the run's log, without its prefix
    };
    // The two "never" rows are answered by a fail-safe. The error row must carry its scripted
    // text, "no form", through to the log. With no network the splash has to be left by its
    // default call.
    const Case cases[] = {
        {"at 0 consent info never\n", "Consent Fail Safe Applied."},
        {"at 0 consent info error \"no form\"\n", "Error in OnConsentInfoUpdated no form"},
        {"at 0 firebase fetch never\n", "Firebase Fail Safe Applied."},
        {"at 0 network none\n", "CanCallStartupScene from Call from Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Folder, options, streams and environment are made anew for each case, so data left by
        // one run cannot change the next.
        TempDir dir;
        app::RunOptions options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.startScene = content::sdk::kTallyraSplashScene;
        // Must be long enough for a fail-safe to give up waiting and for the menu to load
        // afterwards, because the scene is read at the end of the run.
        options.seconds = 20;
        options.quiet = true;
        options.scenario = dir / "scenario.txt";
        std::ofstream(options.scenario) << c.scenario;
        std::ostringstream out, err;
        app::RunEnvironment env;
        env.out = &out;
        env.err = &err;
        std::string scene;
        // Copies the name while the engine is still there; the string outside the lambda is what
        // the check below reads.
        env.atEnd = [&](engine::Engine& e) { scene = e.Scenes().activeSceneName(); };

        // A new capture for each case, so a line logged by an earlier run cannot satisfy the
        // check.
        engine::LogCapture log;
        app::RunResult result = app::Run(options, env);
        ASSERT_EQ(result.exitCode, 0) << result.problem;
        // The expected text leaves out the log line's prefix, so it is looked for inside the
        // lines.
        EXPECT_TRUE(log.ContainsSubstring(c.expected));
        // The fallback line alone does not show that the player gets on; the run must also have
        // ended in the menu.
        EXPECT_EQ(scene, "MainMenu");
    }
}

// `cityrun --events FILE`: the start-up's analytics, one JSON object a line.
TEST(SdkEventsFile, TheStartUpsAnalyticsAreWrittenOneJsonObjectALine) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.startScene = content::sdk::kTallyraSplashScene;
    options.seconds = 10;
    options.quiet = true;
    options.scenario.clear();
    options.events = dir / "events.jsonl";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    engine::LogCapture log;
    ASSERT_EQ(app::Run(options, env).exitCode, 0);

    std::ifstream in(options.events);
    std::string line;
    std::map<std::string, nlohmann::json> firstByName;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // The last argument turns exceptions off: a bad line comes back as a discarded value, and
        // the check below can then print the line itself.
        auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(event.is_discarded()) << line;
        for (const char* field : {"time", "frame", "service", "name", "params"}) {
            EXPECT_TRUE(event.contains(field)) << field << " in " << line;
        }
        // Keys look like "firebase/SDKInfo". emplace does nothing when the key is already there,
        // so the first event of a name is kept and later ones are dropped.
        firstByName.emplace(
            event["service"].get<std::string>() + "/" + event["name"].get<std::string>(), event);
    }
    // A missing or empty file would pass through the loop without a single check, so the count has
    // to show that something was read.
    EXPECT_GT(lines, 0);
    // Must stop the test when the event is missing, since operator[] on the map would otherwise
    // insert a null value for it.
    ASSERT_TRUE(firstByName.count("firebase/SDKInfo")) << "no SDKInfo event";
    // The parameters are searched as text, so the check does not depend on which parameter carries
    // the version or on what stands after it.
    EXPECT_NE(firstByName["firebase/SDKInfo"]["params"].dump().find("Tallyra_4.9"),
              std::string::npos);
    EXPECT_TRUE(firstByName.count("firebase/SDKStartTime")) << "no SDKStartTime event";
}

}  // namespace
