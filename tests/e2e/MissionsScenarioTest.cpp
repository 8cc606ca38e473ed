#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "game/RemoteValues.h"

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
    ~MissionsScenario() override {
        RemoteValues::MissionAskTime = 30.f;
        RemoteValues::SkipCutSceneOnRV = false;
    }
    std::string Scenario(const std::string& name, const std::string& lines) {
        std::string path = dir / name;
        std::ofstream(path) << lines;
        return path;
    }
    bool Logged(const std::string& part) const { return out.str().find(part) != std::string::npos; }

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

}  // namespace
