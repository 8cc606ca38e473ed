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
    // The pickups stand down the street from the player's start: a walk there
    // takes most of a minute and passes the health pickup first.
    double seconds = 3;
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
    options.seconds = c.seconds;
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

// Each run is a first visit of the city: the tutorial is closed as it opens.
#define kClose "at 0 tutorial close\n"
#define kToTheHealthPickup kClose "at 0 tune MissionAskTime 600\nat 1 zone enter HealthPickUp2\n"
#define kPastTheHealthPickup kToTheHealthPickup "at 70 offer health decline\n"

const PanelCase kCases[] = {
    {"the first visit's tutorial", "", "TutorialScreen", 0.0},
    {"nothing open", kClose, nullptr, 1.0},
    {"paused", kClose "at 1 tap PauseButton\n", "PausePanel", 1e-4},
    {"paused and resumed", kClose "at 1 tap PauseButton\nat 1.5 tap ResumeButton\n", nullptr, 1.0},
    {"the phone", kClose "at 1 tap PhoneButton\n", "MobilePanel", 0.0},
    {"the phone closed", kClose "at 1 tap PhoneButton\nat 1.5 tap PhoneBackButton\n", nullptr, 1.0},
    {"the health offer", kToTheHealthPickup, "GetHealthPanel", 1e-5, 70},
    {"the cash offer", kPastTheHealthPickup "at 71 zone enter CashPickUp1\n", "GetCashAdPanel",
     1e-5, 110},
    {"the gun offer", kPastTheHealthPickup "at 71 pickup GunPickUp3\n", "PickGunAdPanel", 1e-4, 95},
    {"the gun offer declined",
     kPastTheHealthPickup "at 71 pickup GunPickUp3\nat 95 offer gun decline\n", nullptr, 1.0, 100},
    {"home from the pause", kClose "at 1 tap PauseButton\nat 1.5 tap PauseHomeButton\n",
     "LoadingPanel", 1.0},
    {"a mission's objective", kClose "at 0 tune MissionAskTime 0\nat 1 mission accept\n",
     "MissionObjectivePanel", 1e-5},
    // The walk to the stunt ramp takes until 70 s; its slow motion lasts 7.5 s.
    {"a stunt ramp's slow motion", kClose "at 1 zone enter StuntRamp0\n", "StuntRamp0", 0.4, 74},
    {"a mission under way",
     kClose "at 0 tune MissionAskTime 0\nat 1 mission accept\nat 1.5 mission continue\n", nullptr,
     1.0},
};

#undef kPastTheHealthPickup
#undef kToTheHealthPickup
#undef kClose

INSTANTIATE_TEST_SUITE_P(Panels, UiReport, ::testing::ValuesIn(kCases), PrintedCaseName{});

}  // namespace
