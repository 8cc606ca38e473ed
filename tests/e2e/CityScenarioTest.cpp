#include <algorithm>
#include <cmath>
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
#include "game/world/TrafficInteractionManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"

namespace {

int Count(const engine::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const std::string& t : log.Texts()) n += t.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The simulated time of the first line holding `part`, or -1.
double FirstAt(const engine::LogCapture& log, const std::string& part) {
    for (const engine::LogLine& l : log.Lines()) {
        if (l.text.find(part) != std::string::npos) return l.realTime;
    }
    return -1;
}

class CityScenario : public ::testing::Test {};

// assets/scenarios/city.txt from the splash, run the way cityrun runs it, read
// back from its report, its log and its trace.
TEST_F(CityScenario, KillsTakesACarRamsReachesThreeStarsThatFallAgainAndIsBusted) {
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = true;
    options.scenario = content::AssetPath("scenarios/city.txt");
    options.seconds = 115;
    options.trace = dir / "trace.jsonl";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    bool busted = false, failPanel = false, offerShown = true;
    env.atEnd = [&](engine::Engine&) {
        UiManager* hud = UiManager::Instance();
        ASSERT_NE(hud, nullptr);
        busted = hud->runEnd.BustedPanel->activeSelf();
        failPanel = hud->runEnd.LevelFailPanel->activeSelf();
        offerShown = hud->missionPanels.AskMissionPanel->activeSelf();
        // The traffic that is taken by a swap is there with its twins.
        TrafficInteractionManager* swaps = TrafficInteractionManager::Instance();
        ASSERT_NE(swaps, nullptr);
        EXPECT_EQ(swaps->Vehicles.size(), 4u);
        EXPECT_TRUE(swaps->SwapPlayer);
    };
    engine::LogCapture log;
    app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();

    // ---- the log, step by step
    EXPECT_EQ(Count(log, "Pilot: no "), 0);  // every verb found what it was after
    // Into the city through the menu.
    EXPECT_GT(FirstAt(log, "AdBreakTime-----30"), 10.0);
    // Two pedestrians, then two police, killed on foot.
    EXPECT_EQ(Count(log, "Pilot: Pedestrian is down"), 2);
    EXPECT_EQ(Count(log, "Pilot: Police"), 2);
    EXPECT_EQ(Count(log, "is down"), 4);
    // The offer is turned down on its panel and not made again in the run.
    EXPECT_EQ(Count(log, "ActivityManager: offering \"Street Sprint\" (0)"), 1);
    EXPECT_EQ(Count(log, "at 44 tap RejectMissionButton"), 1);
    EXPECT_EQ(Count(log, "AdBreakTime-----600"), 1);
    // A walk, the parked car taken and rammed into the police.
    EXPECT_EQ(Count(log, "Pilot: walked to"), 1);
    EXPECT_EQ(Count(log, "Pilot: in ParkedCar"), 1);
    EXPECT_GE(Count(log, "Pilot: rammed Police"), 1);
    // The ad break 90 s into the city, then the catch and the fail panel's ad.
    const double adBreak = FirstAt(log, "Tallyra: Trying to show ad for AdBreak");
    const double caught = FirstAt(log, "UiManager: busted");
    EXPECT_GT(adBreak, 100.0);
    EXPECT_EQ(Count(log, "Tallyra: InterHandleAdOpening event received"),
              result.report["ads"]["formats"]["interstitial"]["max"]["shows"].get<int>());
    EXPECT_GT(caught, adBreak);
    EXPECT_EQ(Count(log, "UiManager: busted"), 1);
    EXPECT_FALSE(log.Contains("UiManager: player dead"));
    EXPECT_GT(FirstAt(log, "Tallyra: Trying to show ad for GamePlay"), caught + 2.0);

    // ---- the report: on foot again, alive, one star left, the game stopped
    // by the fail panel behind the busted panel; the refused offer counts as
    // failed by the catch, since an offer already makes the player "in a
    // mission".
    EXPECT_EQ(result.report["scene"], "GamePlay");
    const nlohmann::json& world = result.report["world"];
    EXPECT_EQ(world["wantedLevel"], 1);
    EXPECT_TRUE(world["player"]["vehicle"].is_null());
    EXPECT_GT(world["player"]["health"].get<double>(), 0.0);
    EXPECT_GT(world["pedestrians"].get<int>(), 0);
    EXPECT_GE(world["police"].get<int>(), 3);  // the first level's table
    EXPECT_GT(world["vehicles"].get<int>(), 0);
    EXPECT_EQ(result.report["time_scale"], 0.0);
    EXPECT_TRUE(busted);
    EXPECT_TRUE(failPanel);
    EXPECT_FALSE(offerShown);
    const nlohmann::json& missions = result.report["missions"];
    EXPECT_EQ(missions["offered"].size(), 1u);
    EXPECT_EQ(missions["rejected"].size(), 1u);
    EXPECT_TRUE(missions["accepted"].empty());
    ASSERT_EQ(missions["failed"].size(), 1u);
    EXPECT_EQ(missions["failed"][0]["reason"], "Busted");
    EXPECT_EQ(result.summary.errors, 0);

    // ---- the summary's game section, whole, and the report's game object:
    // busted, then the fail panel, and nothing else on screen; the wanted
    // level, the coins from the start to the end, the player, the missions
    // and the kills, each the same as the report's own sections say.
    const nlohmann::json& game = result.report["game"];
    EXPECT_EQ(game["onScreen"], (nlohmann::json{"busted", "failed"}));
    EXPECT_EQ(game["wantedLevel"], world["wantedLevel"]);
    const nlohmann::json& coins = game["coins"];
    EXPECT_EQ(coins["end"], world["coins"]);
    EXPECT_EQ(coins["end"], missions["coins"]);
    EXPECT_EQ(coins["start"].get<long long>() + coins["earned"].get<long long>() -
                  coins["spent"].get<long long>(),
              coins["end"].get<long long>());
    EXPECT_GT(coins["earned"].get<long long>(), 0);  // the cash the pedestrians dropped
    EXPECT_EQ(game["kills"]["pedestrians"], Count(log, "Pilot: Pedestrian is down"));
    // Two on foot, then at least one under the car.
    EXPECT_GE(game["kills"]["police"].get<int>(), 3);
    EXPECT_EQ(game["missions"]["failed"], (nlohmann::json{"Street Sprint: Busted"}));
    auto text = [](const nlohmann::json& v) { return std::to_string(v.get<long long>()); };
    const std::string summary = out.str();
    const std::size_t from = summary.find("game:\n");
    ASSERT_NE(from, std::string::npos) << summary;
    const std::string section = summary.substr(from, summary.find("ads:", from) - from);
    const std::string health = std::to_string(std::lround(world["player"]["health"].get<double>()));
    EXPECT_EQ(section,
              "game:\n"
              "  on screen:    busted, failed\n"
              "  wanted level: 1 (0 points)\n"
              "  coins:        " +
                  text(coins["start"]) + " at the start, " + text(coins["end"]) + " at the end (" +
                  text(coins["earned"]) +
                  " earned, 0 spent)\n"
                  "  player:       on foot, health " +
                  health +
                  "\n"
                  "  missions:     1 offered, 0 accepted, 1 rejected, 0 completed, 1 failed "
                  "(Street Sprint: Busted)\n"
                  "  kills:        2 pedestrians, " +
                  text(game["kills"]["police"]) + " police, 0 vehicles wrecked\n");
    // Every line of the scenario ran; the drive was left for the ram before
    // it got there, and that alone is told.
    EXPECT_EQ(result.report["scenario"]["lineCounts"],
              (nlohmann::json{{"done", 14}, {"failed", 0}, {"notReached", 0}, {"notArrived", 1}}));
    EXPECT_EQ(err.str(), "cityrun: not arrived: " + options.scenario +
                             ":34: at 58 drive 603 790: dropped at 70 s for " + options.scenario +
                             ":35\n");

    // ---- the trace: a line a second
    std::ifstream trace(options.trace);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GE(lines.size(), 115u);
    int inCar = 0, peak = 0, lastWanted = 0, rises = 0, falls = 0;
    int policeAtPeak = 0, filling = 0;
    bool stepsOfOne = true, roseAfterFalling = false, heliOverhead = true;
    double northmost = 0, firstCity = -1, lastBusted = 0;
    for (const auto& l : lines) {
        if (l["scene"] != "GamePlay" || l["player"].is_null()) continue;
        if (firstCity < 0) firstCity = l["t"].get<double>();
        if (!l["vehicle"].is_null()) {
            ++inCar;
            northmost = std::max(northmost, l["player"][2].get<double>());
        }
        const int w = l["wanted"];
        if (std::abs(w - lastWanted) > 1) stepsOfOne = false;
        if (w > lastWanted) {
            ++rises;
            if (falls > 0) roseAfterFalling = true;
        }
        if (w < lastWanted) ++falls;
        peak = std::max(peak, w);
        if (w == 3) policeAtPeak = std::max(policeAtPeak, static_cast<int>(l["police"].size()));
        lastWanted = w;
        // Police on foot come with the first star.
        if (w >= 1) {
            EXPECT_FALSE(l["police"].empty()) << "at " << l["t"];
        }
        // The helicopter circles the player, high above him.
        const auto& heli = l["helicopter"];
        if (heli.is_null()) {
            heliOverhead = false;
        } else {
            const double dx = heli[0].get<double>() - l["player"][0].get<double>();
            const double dz = heli[2].get<double>() - l["player"][2].get<double>();
            const double up = heli[1].get<double>() - l["player"][1].get<double>();
            if (std::hypot(dx, dz) > 60.0 || up < 30.0) heliOverhead = false;
        }
        const double b = l["busted"];
        if (b > 0.0 && b < 1.0) ++filling;
        lastBusted = b;
    }
    EXPECT_GT(firstCity, 10.0);  // splash and menu first
    EXPECT_GE(inCar, 20);
    EXPECT_GT(northmost, 770.0);  // up the street
    EXPECT_EQ(peak, 3);
    EXPECT_EQ(rises, 3);  // 0 to 1 to 2 to 3 ...
    EXPECT_EQ(falls, 2);  // ... and back to 1
    EXPECT_TRUE(stepsOfOne);
    EXPECT_FALSE(roseAfterFalling);
    EXPECT_GE(policeAtPeak, 10);  // the third level's table
    EXPECT_TRUE(heliOverhead);
    EXPECT_GE(filling, 3);       // the slider fills over seconds ...
    EXPECT_EQ(lastBusted, 1.0);  // ... to full
    EXPECT_TRUE(lines.back()["vehicle"].is_null());
    EXPECT_FALSE(lines.back()["police"].empty());
}

}  // namespace
