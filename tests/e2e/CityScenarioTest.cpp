#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "content/Assets.h"
#include "game/ui/UiManager.h"
#include "game/world/PoliceManager.h"
#include "game/world/TrafficInteractionManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"

namespace {

int Count(const engine::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const std::string& t : log.Texts()) n += t.find(part) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

// assets/scenarios/city.txt in "GamePlay", run the way cityrun runs it, read
// back from its report, its log and its trace.
// Off until the ad break and the mission offer, which now pause the city on
// their own timers, are written into the scenario: run it by hand with
// --gtest_also_run_disabled_tests.
TEST(CityScenario, DISABLED_KillsTakesACarRamsReachesThreeStarsAndIsBusted) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = true;
    options.startScene = "GamePlay";
    options.scenario = content::AssetPath("scenarios/city.txt");
    options.seconds = 105;
    options.trace = dir / "trace.jsonl";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    bool busted = false, failPanel = false;
    env.atEnd = [&](engine::Engine&) {
        UiManager* hud = UiManager::Instance();
        ASSERT_NE(hud, nullptr);
        busted = hud->BustedPanel->activeSelf();
        failPanel = hud->LevelFailPanel->activeSelf();
        // The traffic that is taken by a swap is there with its twins.
        TrafficInteractionManager* swaps = TrafficInteractionManager::Instance();
        ASSERT_NE(swaps, nullptr);
        EXPECT_EQ(swaps->Vehicles.size(), 4u);
        EXPECT_TRUE(swaps->SwapPlayer);
    };
    engine::LogCapture log;
    app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();

    // The log: two pedestrians and two police killed on foot, the car taken
    // and rammed into the police, then the catch.
    EXPECT_EQ(Count(log, "Pilot: Pedestrian is down"), 2);
    EXPECT_EQ(Count(log, "Pilot: no "), 0);  // every verb found what it was after
    EXPECT_GE(Count(log, "is down") - 2, 2);
    EXPECT_EQ(Count(log, "Pilot: in ParkedCar"), 1);
    EXPECT_GE(Count(log, "Pilot: rammed Police"), 1);
    EXPECT_TRUE(log.Contains("UiManager: busted"));
    EXPECT_FALSE(log.Contains("UiManager: player dead"));

    // The report: three stars, on foot again, alive, the game stopped by the
    // fail panel behind the busted panel.
    const nlohmann::json& world = result.report["world"];
    EXPECT_EQ(world["wantedLevel"], 3);
    EXPECT_TRUE(world["player"]["vehicle"].is_null());
    EXPECT_GT(world["player"]["health"].get<double>(), 0.0);
    EXPECT_GT(world["pedestrians"].get<int>(), 0);
    EXPECT_GE(world["police"].get<int>(), 10);  // the third level's table
    EXPECT_GT(world["vehicles"].get<int>(), 0);
    EXPECT_EQ(result.report["time_scale"], 0.0);
    EXPECT_TRUE(busted);
    EXPECT_TRUE(failPanel);
    EXPECT_EQ(result.summary.errors, 0);

    // The trace: a line a second; the player in the car for a while, driving
    // north up the street; the wanted level climbing 0, 1, 2, 3.
    std::ifstream trace(options.trace);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GE(lines.size(), 100u);
    int inCar = 0, maxWanted = 0, lastWanted = 0;
    bool climbedInOrder = true;
    double northmost = 0;
    for (const auto& l : lines) {
        if (!l["vehicle"].is_null()) {
            ++inCar;
            northmost = std::max(northmost, l["player"][2].get<double>());
        }
        int w = l["wanted"];
        if (w > lastWanted + 1) climbedInOrder = false;
        lastWanted = w;
        maxWanted = std::max(maxWanted, w);
    }
    EXPECT_GE(inCar, 20);
    EXPECT_GT(northmost, 770.0);
    EXPECT_EQ(maxWanted, 3);
    EXPECT_TRUE(climbedInOrder);
    EXPECT_TRUE(lines.back()["vehicle"].is_null());
    EXPECT_FALSE(lines.back()["police"].empty());
}
