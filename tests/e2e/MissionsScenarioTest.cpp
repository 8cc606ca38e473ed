#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace {

// A short play of the mission loop through cityrun's own road: the first
// mission run to its end with its cutscene skipped and health bought with the
// reward, then a second run on the same data folder.
class MissionsScenario : public ::testing::Test {
  protected:
    MissionsScenario() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = false;  // the log is what the test reads
        env.out = &out;
        env.err = &err;
    }
    std::string Scenario(const std::string& name, const std::string& lines) {
        std::string path = dir / name;
        std::ofstream(path) << lines;
        return path;
    }
    bool Logged(const std::string& part) const { return out.str().find(part) != std::string::npos; }
    // A returning player's save: the tutorial seen and the missions before
    // `next` done.
    void Save(int next) {
        std::filesystem::create_directories(options.dataDir);
        engine::SqlitePreferenceStore store(
            (std::filesystem::path(options.dataDir) / "preferences.sqlite").string());
        ASSERT_TRUE(store.Persistent());
        store.Set("TutorialShown", 1);
        store.Set("Activity", next);
    }
    std::string Tail() const {
        const std::string text = out.str();
        return text.substr(text.size() > 6000 ? text.size() - 6000 : 0);
    }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(MissionsScenario, PlaysAMissionToItsEndAndTheNextRunOffersTheNext) {
    {
        // The player runs the course on foot, then to the health pickup
        // down the street.
        options.scenario = Scenario("first.txt",
                                    "at 0 tutorial close\n"
                                    "at 5 tune MissionAskTime 2\n"
                                    "at 30 tap PlayButton\n"
                                    "at 36 mission accept\n"
                                    "at 37 mission continue\n"
                                    "at 38 skip free\n"
                                    "at 40 checkpoint\n"
                                    "at 58 checkpoint\n"
                                    "at 80 checkpoint\n"
                                    "at 102 checkpoint\n"
                                    "at 124 mission close\n"
                                    "at 125 hurt Player 40\n"
                                    "at 126 zone enter HealthPickUp2\n"
                                    "at 144 offer health coins\n");
        options.seconds = 146;
        auto result = app::Run(options, env);
        ASSERT_EQ(result.exitCode, 0) << err.str();
        EXPECT_EQ(result.summary.errors, 0)
            << out.str().substr(out.str().size() > 6000 ? out.str().size() - 6000 : 0);
        // A first visit: the tutorial opened, and it is saved as shown.
        EXPECT_TRUE(Logged(": closing the tutorial"));
        EXPECT_EQ(result.report["preferences"]["TutorialShown"], 1);
        EXPECT_TRUE(Logged("ActivityManager: offering \"Street Sprint\" (0)"));
        EXPECT_TRUE(Logged("ProgressionEvent::LevelStart:Classic:0: NotApplicable"));
        EXPECT_TRUE(Logged("Cutscene \"Briefing\" ended"));
        EXPECT_TRUE(Logged("ProgressionEvent::LevelComplete:Classic:0: NotApplicable"));
        // On his own feet: every checkpoint and the pickup reached by walking.
        for (const char* place :
             {"CheckPoint0", "CheckPoint1", "CheckPoint2", "CheckPoint3", "HealthPickUp2"})
            EXPECT_TRUE(Logged(std::string("Pilot: reached ") + place)) << place;
        EXPECT_FALSE(Logged("is gone"));
        // ... and he stands where the pickup is.
        const auto& at = result.report["world"]["player"]["position"];
        EXPECT_NEAR(at[0].get<double>(), 730.0, 1.5);
        EXPECT_NEAR(at[2].get<double>(), 691.0, 1.5);
        const auto& m = result.report["missions"];
        EXPECT_EQ(m["savedIndex"], 1);
        ASSERT_EQ(m["completed"].size(), 1u);
        EXPECT_EQ(m["completed"][0]["mission"], "Street Sprint");
        // 50 to start, 150 for the mission, 100 for the health.
        EXPECT_EQ(m["coins"], 100);
        EXPECT_EQ(m["coinsEarned"], 150);
        EXPECT_EQ(m["coinsSpent"], 100);
    }
    {
        out.str("");
        options.scenario = Scenario("second.txt",
                                    "at 0 tutorial close\n"
                                    "at 5 tune MissionAskTime 2\n"
                                    "at 30 tap PlayButton\n");
        options.seconds = 40;
        auto result = app::Run(options, env);
        ASSERT_EQ(result.exitCode, 0) << err.str();
        EXPECT_FALSE(Logged(": closing the tutorial")) << "the tutorial opened again";
        EXPECT_TRUE(Logged("ActivityManager: offering \"Ramp Rider\" (1)"));
        EXPECT_EQ(result.report["missions"]["offered"][0]["mission"], "Ramp Rider");
    }
}

// At the wheel, a mission line drives: along the lanes to the place, and the
// car stops beside it.
TEST_F(MissionsScenario, APlayerInACarDrivesToThePlace) {
    options.startScene = "GamePlay";
    options.scenario = Scenario("drive.txt",
                                "at 0 tutorial close\n"
                                "at 3 walk 598 652\n"
                                "at 7 enter car\n"
                                "at 14 zone enter CashPickUp1\n");
    options.seconds = 42;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    EXPECT_TRUE(Logged("Pilot: in ParkedCar"));
    EXPECT_TRUE(Logged("Pilot: reached CashPickUp1"));
    const auto& player = result.report["world"]["player"];
    EXPECT_EQ(player["vehicle"].get<std::string>().rfind("ParkedCar", 0), 0u);
    // The pickup stands at 790 691 on the kerb: the car is beside it.
    const double dx = player["position"][0].get<double>() - 790.0;
    const double dz = player["position"][2].get<double>() - 691.0;
    EXPECT_LT(std::hypot(dx, dz), 10.0);
}

// The stunt course at the handlebars: the player walks to the mission's bike
// and gets on, which starts the course; he jumps the ramp and rides every
// checkpoint.
TEST_F(MissionsScenario, RampRiderIsRiddenOnTheStuntBike) {
    Save(1);
    options.startScene = "GamePlay";
    options.scenario = Scenario("ramp.txt",
                                "at 0 tune MissionAskTime 2\n"
                                "at 6 mission accept\n"
                                "at 7 mission continue\n"
                                "at 8 walk 360 590\n"
                                "at 60 walk 331 591\n"
                                "at 68 enter bike\n"
                                "at 72 checkpoint\n"
                                "at 88 checkpoint\n"
                                "at 93 checkpoint\n"
                                "at 108 checkpoint\n");
    options.seconds = 125;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << Tail();
    EXPECT_EQ(result.summary.errors, 0) << Tail();
    EXPECT_TRUE(Logged("ActivityManager: offering \"Ramp Rider\" (1)"));
    EXPECT_TRUE(Logged("Pilot: in StuntBike"));
    // Every checkpoint reached at the handlebars, none on foot: the course
    // only starts once he is on the bike, and on it he is in no trigger
    // himself.
    for (const char* point : {"CheckPoint0", "CheckPoint1", "CheckPoint2", "CheckPoint3"})
        EXPECT_TRUE(Logged(std::string("Pilot: reached ") + point)) << point;
    const auto& m = result.report["missions"];
    ASSERT_EQ(m["completed"].size(), 1u);
    EXPECT_EQ(m["completed"][0]["mission"], "Ramp Rider");
    EXPECT_EQ(m["savedIndex"], 2);
    // The ramp's 20, paid for the jump at the handlebars, and the mission's
    // 200.
    EXPECT_EQ(m["coinsEarned"], 220);
    EXPECT_EQ(result.report["world"]["player"]["vehicle"], "StuntBike");
}

// The car theft done the way a thief does it: a parked car to the yard, out
// of it, into the sports car, which is the theft (the getaway cutscene rolls
// and the garage opens), and at its wheel to the garage.
TEST_F(MissionsScenario, HotWheelsIsStolenByGettingIntoTheSportsCar) {
    Save(2);
    options.startScene = "GamePlay";
    options.scenario = Scenario("theft.txt",
                                "at 0 tune MissionAskTime 2\n"
                                "at 3 walk 598 652\n"
                                "at 4 mission accept\n"
                                "at 5 mission continue\n"
                                "at 8 enter car\n"
                                "at 16 zone enter TheftStart\n"
                                "at 80 vehicle\n"
                                "at 82 walk 806 321\n"
                                "at 98 enter car\n"
                                "at 104 skip free\n"
                                "at 106 zone enter TheftGarage\n");
    options.seconds = 172;
    auto result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str() << Tail();
    EXPECT_EQ(result.summary.errors, 0) << Tail();
    EXPECT_TRUE(Logged("ActivityManager: offering \"Hot Wheels\" (2)"));
    EXPECT_TRUE(Logged("Pilot: reached TheftStart"));
    EXPECT_TRUE(Logged("Pilot: in SportsCar"));
    // Getting in is the theft: the getaway rolls only then, and only then
    // does the garage open to be driven into.
    const std::string text = out.str();
    const auto in = text.find("Pilot: in SportsCar");
    const auto rolled = text.find("Cutscene \"Getaway\" started");
    ASSERT_NE(rolled, std::string::npos);
    EXPECT_LT(in, rolled);
    const auto& m = result.report["missions"];
    ASSERT_EQ(m["completed"].size(), 1u);
    EXPECT_EQ(m["completed"][0]["mission"], "Hot Wheels");
    // ... done at the wheel, the car standing in the garage at 500 500.
    const auto& player = result.report["world"]["player"];
    EXPECT_EQ(player["vehicle"], "SportsCar");
    const double dx = player["position"][0].get<double>() - 500.0;
    const double dz = player["position"][2].get<double>() - 500.0;
    EXPECT_LT(std::hypot(dx, dz), 8.0);
    // Every move got there, the drive into the garage included: its
    // mission completed as the car rolled in.
    const auto& lines = result.report["scenario"]["lines"];
    ASSERT_EQ(lines.size(), 11u) << lines.dump();
    for (const auto& line : lines) {
        SCOPED_TRACE(line.dump());
        EXPECT_EQ(line["status"], "done");
    }
    EXPECT_TRUE(lines[10].contains("arrivedAt"));
}

}  // namespace
