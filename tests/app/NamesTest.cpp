// Names a tester types (verbs, scenes, options, objects) are either found or
// refused with the ones that are there.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/CityrunMain.h"
#include "app/TempDir.h"
#include "app/lib/Scenario.h"
#include "app/lib/ScenarioVerbs.h"

namespace {

TEST(NamesTest, ListVerbsShowsEveryVerbWithItsUsage) {
    CityrunOutcome r = CityrunMain({"--list", "verbs"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const std::string& verb : app::ScenarioVerbs::Names()) {
        SCOPED_TRACE(verb);
        EXPECT_NE(r.out.find("at SECONDS " + app::ScenarioVerbs::Usage(verb) + "\n"),
                  std::string::npos);
        EXPECT_NE(r.out.find("at SECONDS " + verb), std::string::npos);
    }
}

// The scenario guide's list of verbs is the program's: a verb the program refuses,
// or a usage the guide leaves out, is a fault of the guide.
TEST(NamesTest, TheScenarioGuideShowsTheVerbsAsTheProgramListsThem) {
    std::ifstream in(std::string(CITYRUN_SOURCE_DIR) + "/docs/scenarios.md");
    std::ostringstream readme;
    readme << in.rdbuf();
    std::string list = CityrunMain({"--list", "verbs"}).out;
    std::string block;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) block += "    " + line + "\n";
    EXPECT_NE(readme.str().find(block), std::string::npos)
        << "docs/scenarios.md's block of verbs differs from cityrun --list verbs:\n"
        << block;
}

TEST(NamesTest, AnUnknownNameIsRefusedWithTheNearestOnes) {
    std::string error;
    EXPECT_FALSE(app::ParseScenario("at 1 firebsae fetch now\nat 2 tpa Play\n", "s.txt", error));
    EXPECT_NE(error.find("s.txt:1: unknown verb \"firebsae\" (nearest: firebase"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("s.txt:2: unknown verb \"tpa\" (nearest: tap"), std::string::npos)
        << error;
    EXPECT_NE(error.find("cityrun --list verbs"), std::string::npos) << error;

    TempDir dir;
    CityrunOutcome scene = CityrunMain({"--data-dir", dir / "data", "--start-scene", "GamePlya"});
    EXPECT_EQ(scene.exitCode, 2);
    EXPECT_NE(scene.err.find("no scene named \"GamePlya\""), std::string::npos) << scene.err;
    EXPECT_NE(scene.err.find("GamePlay"), std::string::npos) << scene.err;

    CityrunOutcome option = CityrunMain({"--sede", "3"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("--sede: nearest: --seed"), std::string::npos) << option.err;

    CityrunOutcome list = CityrunMain({"--list", "verb"});
    EXPECT_EQ(list.exitCode, 2);
    EXPECT_NE(list.err.find("--list: no list named \"verb\" (known: objects, scenes, verbs)"),
              std::string::npos)
        << list.err;
}

TEST(NamesTest, ListScenesShowsTheStartScenes) {
    CityrunOutcome r = CityrunMain({"--list", "scenes"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* scene : {"GameSplash\n", "GamePlay\n", "TallyraSplash\n", "QV_MainMenu\n"}) {
        EXPECT_NE(r.out.find(scene), std::string::npos) << r.out;
    }
}

}  // namespace

namespace {

TEST(NamesTest, ListObjectsShowsWhatATapReachesAtThatMoment) {
    TempDir dir;
    // The main menu is up 12 s into a plain run; at 0 the splash has nothing
    // to tap.
    CityrunOutcome menu = CityrunMain(
        {"--list", "objects", "--seconds", "12", "--scenario", "", "--data-dir", dir / "data"});
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    EXPECT_NE(menu.out.find("\nPlayButton\n"), std::string::npos) << menu.out;
    EXPECT_EQ(menu.out.find("summary"), std::string::npos) << "only the list is printed";
    // Asked for a time, it says nothing of when.
    EXPECT_EQ(menu.err, "") << menu.err;
    // Without --seconds, the list is of the first frame: stderr says so, and
    // how to ask for a later time; stdout stays a name a line.
    CityrunOutcome splash =
        CityrunMain({"--list", "objects", "--scenario", "", "--data-dir", dir / "data"});
    ASSERT_EQ(splash.exitCode, 0) << splash.err;
    EXPECT_EQ(splash.out, "");
    EXPECT_EQ(splash.err,
              "cityrun: no object a tap reaches at 0 s\n"
              "cityrun: listed at 0 s (the first frame); --seconds S lists what a tap reaches S "
              "seconds in\n");
}

}  // namespace

namespace {

TEST(NamesTest, ATapOfAMisspelledObjectLogsTheNearestThatCanBeTapped) {
    TempDir dir;
    std::ofstream(dir / "tap.txt") << "at 12 tap PlayButon\n";
    CityrunOutcome r = CityrunMain(
        {"--seconds", "12.5", "--scenario", dir / "tap.txt", "--data-dir", dir / "data"});
    // The line failed, so the run says the scenario went wrong.
    ASSERT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.out.find("no active object named \"PlayButon\" (tappable now: PlayButton"),
              std::string::npos)
        << r.out;
}

}  // namespace
