/*
 * Feeds argument lists to the command-line parser and checks the options, exit code and text that
 * come back, without simulating a frame. Parse supplies the program name, so the tests pass only
 * what a user would type after it. Defaults depend on the environment as well as on the arguments,
 * so tests about shipped paths or the data folder first fix the variables with EnvVar and only
 * then call the code. The larger tests are tables of cases, traced so that a failure names its
 * row.
 */
#include "app/lib/RunOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempDir.h"

#include "content/Assets.h"
#include "content/Scenes.h"
#include "support/EnvVar.h"

namespace {

// argv holds pointers into the strings of args, so the loop takes each one by reference and args
// is not changed afterwards; a copy per turn would leave dangling pointers. There is no null after
// the last entry, so the count alone marks the end.
app::CommandLine Parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"cityrun"};
    for (auto& a : args) argv.push_back(a.c_str());
    return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(RunOptionsParse, APlainRunPlaysTheDefaultScenarioOnTheDefaultPhone) {
    // With the variable unset the paths lead to the shipped folder, which the two exists checks at
    // the end rely on.
    EnvVar assets("CITYRUN_ASSETS", nullptr);
    auto cl = Parse({});
    ASSERT_TRUE(cl.run) << cl.error;
    const app::RunOptions& o = cl.options;
    EXPECT_EQ(o.seconds, 120);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.seed, 0u);
    EXPECT_FALSE(o.quiet);
    EXPECT_EQ(o.scenario, content::AssetPath("scenarios/default.txt"));
    EXPECT_EQ(o.device, content::AssetPath("device.json"));
    // Compared with the function itself, since the folder depends on the tester's own
    // XDG_DATA_HOME and HOME; the data folder test at the end pins the rules.
    EXPECT_EQ(o.dataDir, app::DefaultDataDir());
    EXPECT_TRUE(o.startScene.empty());
    EXPECT_TRUE(o.report.empty());
    EXPECT_TRUE(o.remoteConfig.empty());
    EXPECT_TRUE(o.events.empty());
    // The path comparisons would still hold if both sides named the same wrong folder; these two
    // lines show that the files are there.
    EXPECT_TRUE(std::filesystem::exists(o.scenario));
    EXPECT_TRUE(std::filesystem::exists(o.device));
}

TEST(RunOptionsParse, EveryOptionIsTakenIn) {
    // Values come both as a separate argument and joined with an equals sign, as in --fps=30. The
    // seed is 2^64 - 1, which a signed integer or a double could not carry exactly, while 30.5 is
    // exact in binary and can be compared with EXPECT_EQ.
    auto cl = Parse({"--seconds",       "30.5",       "--scenario",    "s.txt",
                     "--data-dir",      "/tmp/d",     "--seed",        "18446744073709551615",
                     "--device",        "phone.json", "--fps=30",      "--report",
                     "r.json",          "--quiet",    "--start-scene", "MainMenu",
                     "--remote-config", "rc.json",    "--events",      "ev.jsonl",
                     "--trace",         "-",          "--start-date",  "2026-12-24T09:00:00+01:00",
                     "--progress"});
    ASSERT_TRUE(cl.run) << cl.error;
    const app::RunOptions& o = cl.options;
    EXPECT_EQ(o.seconds, 30.5);
    EXPECT_EQ(o.scenario, "s.txt");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.device, "phone.json");
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.report, "r.json");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.startScene, "MainMenu");
    EXPECT_EQ(o.remoteConfig, "rc.json");
    EXPECT_EQ(o.events, "ev.jsonl");
    EXPECT_EQ(o.trace, "-");
    EXPECT_EQ(o.startDate, "2026-12-24T09:00:00+01:00");
    EXPECT_TRUE(o.progress);
}

TEST(RunOptionsParse, BadOptionsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Some rows look valid at first: "inf" is text that the standard number parsers accept, the
    // long seed is all digits but above 2^64 - 1, and 2026-13-01 has the right shape but no such
    // month. A row with only an option name checks that the message names it; the longer texts pin
    // the wording too.
    const Case cases[] = {
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-5"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "100000"}, "--fps"},
        {{"--fps", "sixty"}, "--fps"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number of 0 or more"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--colour", "red"}, "--colour"},
        {{"stray"}, "stray"},
        {{"--report"}, "--report"},
        {{"--start-date", "24.12.2026"},
         "--start-date: \"24.12.2026\" is not a date and time such as 2026-12-24T09:00:00+01:00"},
        {{"--start-date", "2026-13-01T00:00:00Z"}, "--start-date"},
        {{"--list", "everything"}, "--list: no list named \"everything\""},
    };
    for (const Case& c : cases) {
        // "stray" and "--report" stand alone in their rows, so the second argument is read only if
        // there is one.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        auto cl = Parse(c.args);
        EXPECT_FALSE(cl.run);
        EXPECT_EQ(cl.exitCode, 2);
        // rfind starting at position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(cl.error.rfind("cityrun: ", 0), 0u) << cl.error;
        EXPECT_NE(cl.error.find(c.says), std::string::npos) << cl.error;
        EXPECT_NE(cl.error.find("--help"), std::string::npos) << cl.error;
    }
}

TEST(RunOptionsParse, HelpListsTheOptionsAndExitsWithZero) {
    auto cl = Parse({"--help"});
    // run is false for help as well as for an error; only the exit code, 0 against 2, tells them
    // apart.
    EXPECT_FALSE(cl.run);
    EXPECT_EQ(cl.exitCode, 0);
    for (const char* option :
         {"--seconds", "--scenario", "--data-dir", "--seed", "--device", "--fps", "--report",
          "--quiet", "--start-scene", "--remote-config", "--events"}) {
        EXPECT_NE(cl.output.find(option), std::string::npos) << option;
    }
}

TEST(RunOptionsParse, HelpShowsTheRealDefaultsAndTheLongestRun) {
    EnvVar assets("CITYRUN_ASSETS", nullptr);
    const std::string help = Parse({"--help"}).output;
    // A braced list in a range-for must have elements of one type, so the bare literals are
    // wrapped in std::string to match the joined ones.
    for (const std::string& shown :
         {std::string("--seed UINT=0"), std::string("--fps UINT=60"),
          std::string("--seconds SECONDS=120"),
          "--start-scene SCENE=" + content::DefaultStartScene(),
          "--remote-config FILE=" + content::AssetPath("remote-config.json"),
          "--ad-market FILE=" + content::AssetPath("ad-market.json"),
          "--scenario FILE=" + content::AssetPath("scenarios/default.txt"),
          "--device FILE=" + content::AssetPath("device.json"),
          std::string("at most 100000000 frames")}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown << " in\n" << help;
    }
    EXPECT_EQ(help.find("TEXT"), std::string::npos) << help;  // every value has its kind
    // Every exit code, each on a line of its own.
    for (const char* code :
         {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  5 ", "\n  130, 143 "}) {
        EXPECT_NE(help.find(code), std::string::npos) << code << " in\n" << help;
    }
}

// A scenario named without a folder, not in the folder the user stands in,
// is the shipped one of that name; one that is here, or has a folder, is
// taken as given.
TEST(RunOptionsParse, ABareScenarioNameIsTakenFromTheShippedScenarios) {
    EnvVar assets("CITYRUN_ASSETS", nullptr);
    const std::string shipped = content::AssetPath("scenarios/city.txt");
    // The second name has no extension and still has to find city.txt.
    for (const char* given : {"city.txt", "city"}) {
        SCOPED_TRACE(given);
        auto cl = Parse({"--scenario", given});
        ASSERT_TRUE(cl.run);
        EXPECT_EQ(cl.options.scenario, shipped);
    }
    // A name with a folder, an unknown name and an empty one all come back exactly as typed.
    EXPECT_EQ(Parse({"--scenario", "./city.txt"}).options.scenario, "./city.txt");
    EXPECT_EQ(Parse({"--scenario", "no-such.txt"}).options.scenario, "no-such.txt");
    EXPECT_EQ(Parse({"--scenario", ""}).options.scenario, "");
    TempDir dir;
    const std::string here = dir / "city.txt";
    std::ofstream(here) << "at 1 lowmemory\n";
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked; otherwise later tests would run from the temporary folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string taken = Parse({"--scenario", "city.txt"}).options.scenario;
    std::filesystem::current_path(cwd);
    EXPECT_EQ(taken, "city.txt");
}

TEST(RunOptionsParse, TheLongestRunIsAHundredMillionFrames) {
    // 1666666 s at 60 fps is 99999960 frames, just under the limit. The next line meets it
    // exactly, and 100000.01 s at 1000 fps is 100000010 frames, past it.
    EXPECT_TRUE(Parse({"--seconds", "1666666", "--fps", "60"}).run);
    EXPECT_TRUE(Parse({"--seconds", "100000", "--fps", "1000"}).run);
    EXPECT_FALSE(Parse({"--seconds", "100000.01", "--fps", "1000"}).run);
    EXPECT_EQ(app::RunFrames(100000, 1000), app::kMaxRunFrames);
    EXPECT_EQ(app::RunFrames(120, 60), 7200);
}

// Every range the options state, at its edge: the last value taken is run,
// the next one is refused with the option named.
TEST(RunOptionsParse, EveryRangeIsTakenAtItsEdgeAndRefusedJustPast) {
    const std::string frames = std::to_string(app::kMaxRunFrames);
    const std::string oneFrameMore = std::to_string(app::kMaxRunFrames + 1);
    // At 1000 fps this is 100000 s, and the ".001" appended below adds exactly one frame, giving
    // 100000001.
    const std::string atThousand = std::to_string(app::kMaxRunFrames / 1000);
    struct Case {
        std::vector<std::string> args;
        const char* refusal;  // null: taken
    };
    // At the default 60 fps, 1666666.65 s is 99999999 frames and is taken. 1666666.67 s is
    // 100000000.2, which counts as 100000001 and is refused; rounding down would let it through.
    const Case cases[] = {
        {{"--seconds", "0"}, nullptr},
        {{"--seconds", "-0.001"}, "--seconds: \"-0.001\" is not a number of seconds of 0 or more"},
        {{"--fps", "1"}, nullptr},
        {{"--fps", "0"}, "--fps: \"0\" is not a whole number from 1 to 1000"},
        {{"--fps", "1000"}, nullptr},
        {{"--fps", "1001"}, "--fps: \"1001\" is not a whole number from 1 to 1000"},
        {{"--seed", "0"}, nullptr},
        {{"--seed", "18446744073709551615"}, nullptr},
        {{"--seed", "18446744073709551616"}, "--seed"},
        // The longest run in frames, at the slowest and the fastest rate and
        // at the default one (a fraction of a frame counts as a frame).
        {{"--seconds", frames, "--fps", "1"}, nullptr},
        {{"--seconds", oneFrameMore, "--fps", "1"}, "is more than 100000000 frames"},
        {{"--seconds", atThousand, "--fps", "1000"}, nullptr},
        {{"--seconds", atThousand + ".001", "--fps", "1000"}, "is more than 100000000 frames"},
        {{"--seconds", "1666666.65"}, nullptr},
        {{"--seconds", "1666666.67"},
         "--seconds 1666666.67 at 60 fps is more than 100000000 frames"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        auto cl = Parse(c.args);
        if (!c.refusal) {
            EXPECT_TRUE(cl.run) << cl.error;
            EXPECT_EQ(cl.error, "");
            // A taken row has a null refusal, which must not reach the find below.
            continue;
        }
        EXPECT_FALSE(cl.run);
        EXPECT_EQ(cl.exitCode, 2);
        EXPECT_NE(cl.error.find(c.refusal), std::string::npos) << cl.error;
    }
}

TEST(RunOptionsParse, TheAssetsFolderCanBeMovedWithCityrunAssets) {
    EnvVar assets("CITYRUN_ASSETS", "/opt/cityrun/assets");
    auto cl = Parse({});
    ASSERT_TRUE(cl.run);
    // The expected paths are written out rather than built with AssetPath, so the test would fail
    // even if the parser and AssetPath both ignored the variable.
    EXPECT_EQ(cl.options.scenario, "/opt/cityrun/assets/scenarios/default.txt");
    EXPECT_EQ(cl.options.device, "/opt/cityrun/assets/device.json");
}

TEST(RunOptionsDataDir, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Null means the variable is unset, which is a different case from empty, though both fall
    // back to HOME. With neither variable set the result is a relative path, so it depends on the
    // working folder.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/cityrun"},
        {"relative/dir", "/home/me", "/home/me/.local/share/cityrun"},  // ignored, as XDG says
        {"", "/home/me", "/home/me/.local/share/cityrun"},
        {nullptr, "/home/me", "/home/me/.local/share/cityrun"},
        {nullptr, nullptr, "cityrun-data"},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset values are replaced by
        // a word.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        // Both variables are set for every row before the call, so the tester's own values cannot
        // decide a result.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(app::DefaultDataDir(), c.expected);
    }
}

}  // namespace
