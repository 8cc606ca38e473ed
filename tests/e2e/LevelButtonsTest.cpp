// The level picker's buttons, every one, as a returning player with every
// level open uses them: the level chosen is saved and its mission is the one
// the city offers.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "game/RemoteValues.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace {

// One row of the table: a picker button and the mission expected from it. Saved data and the
// report count from 0, so button 3 is checked as level 2.
struct Level {
    int number;  // the button's, from 1
    const char* mission;
};

class LevelButtons : public ::testing::TestWithParam<Level> {};

TEST_P(LevelButtons, TheLevelChosenIsSavedAndItsMissionOffered) {
    const Level& level = GetParam();
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.startScene = "MainMenu";
    // SQLite creates a missing database file but not its folder, so the folder has to be there
    // before the store opens.
    std::filesystem::create_directories(options.dataDir);
    {
        // The inner block destroys this store before the run starts on the same data folder.
        engine::SqlitePreferenceStore store(options.dataDir + "/preferences.sqlite");
        ASSERT_TRUE(store.Persistent());
        // The value that closing the tutorial saves, so the scenario needs no line to close it.
        store.Set("TutorialShown", 1);
        store.Set("UnlockedLevels", 4);
    }
    const std::string button = "Level" + std::to_string(level.number) + "Button";
    options.scenario = dir / "levels.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the run is
    // given the path.
    std::ofstream(options.scenario) << "at 0 tune MissionAskTime 1\n"
                                       "at 1 tap LevelsButton\n"
                                       "at 2 tap "
                                    << button << "\n";
    options.seconds = 12;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    const app::RunResult result = app::Run(options, env);
    // This static outlives the run and the scenario tuned it to 1; resetting it ahead of the
    // assertion keeps a failed case from passing it on.
    RemoteValues::MissionAskTime = 30.f;
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_EQ(result.report["scene"], "GamePlay");
    EXPECT_EQ(result.report["preferences"]["Activity"], level.number - 1);
    const nlohmann::json& offered = result.report["missions"]["offered"];
    // Stops here on an empty list, since the lines below index element 0.
    ASSERT_EQ(offered.size(), 1u) << offered.dump();
    EXPECT_EQ(offered[0]["mission"], level.mission);
    EXPECT_EQ(offered[0]["level"], level.number - 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelButtons,
                         ::testing::Values(Level{1, "Street Sprint"}, Level{2, "Ramp Rider"},
                                           Level{3, "Hot Wheels"}, Level{4, "Special Delivery"},
                                           Level{5, "Heat Wave"}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.number);
                         });

}  // namespace
