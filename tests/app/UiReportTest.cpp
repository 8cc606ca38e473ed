#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "support/CaseName.h"

namespace {

// A short run in the city with a few scenario lines, and the panels its
// report says are open at the end.
struct PanelCase {
    const char* name;
    const char* scenario;
    // The panel expected open, with the scale it holds; none: no panel.
    const char* panel;
    double timeScale;
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class UiReport : public ::testing::TestWithParam<PanelCase> {};

TEST_P(UiReport, ListsThePanelsThatHoldTheTimeScaleWithTheScaleTheyHold) {
    const PanelCase& c = GetParam();
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = true;
    options.startScene = "GamePlay";
    options.seconds = 3;
    options.scenario = dir / "scenario.txt";
    std::ofstream(options.scenario) << c.scenario;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();

    const nlohmann::json& open = result.report["ui"]["openPanels"];
    ASSERT_TRUE(open.is_array()) << result.report["ui"].dump();
    if (!c.panel) {
        EXPECT_TRUE(open.empty()) << open.dump();
    } else {
        // The one named is listed last, over any the scene still shows.
        ASSERT_FALSE(open.empty());
        EXPECT_EQ(open.back()["panel"], c.panel) << open.dump();
        EXPECT_DOUBLE_EQ(open.back()["timeScale"].get<double>(), c.timeScale);
        if (std::string(c.panel) != "LoadingPanel") {
            EXPECT_EQ(open.size(), 1u) << open.dump();
        }
    }
    // What the report says the panel holds is what the game runs at.
    EXPECT_DOUBLE_EQ(result.report["time_scale"].get<double>(), c.timeScale) << open.dump();
}

const PanelCase kCases[] = {
    {"nothing open", "", nullptr, 1.0},
    {"paused", "at 1 tap PauseButton\n", "PausePanel", 1e-4},
    {"paused and resumed", "at 1 tap PauseButton\nat 1.5 tap ResumeButton\n", nullptr, 1.0},
    {"the phone", "at 1 tap PhoneButton\n", "MobilePanel", 0.0},
    {"the phone closed", "at 1 tap PhoneButton\nat 1.5 tap PhoneBackButton\n", nullptr, 1.0},
    {"the health offer", "at 1 zone enter HealthPickUp2\n", "GetHealthPanel", 1e-5},
    {"the cash offer", "at 1 zone enter CashPickUp1\n", "GetCashAdPanel", 1e-5},
    {"the gun offer", "at 1 pickup GunPickUp3\n", "PickGunAdPanel", 1e-4},
    {"the gun offer declined", "at 1 pickup GunPickUp3\nat 1.5 offer gun decline\n", nullptr, 1.0},
    {"home from the pause", "at 1 tap PauseButton\nat 1.5 tap PauseHomeButton\n", "LoadingPanel",
     1.0},
    {"a mission's objective", "at 0 tune MissionAskTime 0\nat 1 mission accept\n",
     "MissionObjectivePanel", 1e-5},
    {"a mission under way",
     "at 0 tune MissionAskTime 0\nat 1 mission accept\nat 1.5 mission continue\n", nullptr, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Panels, UiReport, ::testing::ValuesIn(kCases), PrintedCaseName{});

}  // namespace
