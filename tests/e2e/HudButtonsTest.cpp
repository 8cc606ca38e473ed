// The city HUD's buttons, each tapped where a player finds it, with what the
// tap must change in the report (and what it must leave alone). The pause,
// resume, home and phone buttons are walked by tests/app/UiReportTest.cpp (the
// panels they open and close); the mission-complete panel's by `mission
// double|continue|close` in the missions scenario; the dial pad's by the
// cheat walk (PhoneCheatsTest.cpp).
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "game/RemoteValues.h"
#include "support/CaseName.h"

namespace {

using nlohmann::json;

struct HudCase {
    const char* button;
    // Lines before the tap, at most at 4 s; the tap is at 6 s, the end at 8 s.
    std::string before;
    std::function<void(const json& report)> check;
};

// The panels on screen that hold the time scale, by name.
std::vector<std::string> Panels(const json& report) {
    std::vector<std::string> out;
    for (const json& p : report["ui"]["openPanels"]) out.push_back(p["panel"]);
    return out;
}

bool Shows(const json& report, const std::string& object) {
    for (const json& t : report["ui"]["texts"]) {
        if (t["object"] == object) return true;
    }
    return false;
}

const std::string kOffer = "at 0 tune MissionAskTime 1\n";
const std::string kNoOffer = "at 0 tune MissionAskTime 600\n";
const std::string kAccepted = kOffer + "at 3 tap AcceptMissionButton\n";
const std::string kMissionOn = kAccepted + "at 4 tap ContinueObjectiveButton\n";
const std::string kDead = kNoOffer + "at 2 hurt Player 5000\n";

class HudButtons : public ::testing::TestWithParam<HudCase> {};

TEST_P(HudButtons, ATapDoesWhatTheButtonSays) {
    const HudCase& c = GetParam();
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.startScene = "GamePlay";
    options.scenario = dir / "hud.txt";
    const std::string tutorial =
        std::string(c.button) == "CloseTutorialButton" ? "" : "at 0 tutorial close\n";
    std::ofstream(options.scenario) << tutorial << c.before << "at 6 tap " << c.button << "\n";
    options.seconds = 8;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    const app::RunResult result = app::Run(options, env);
    RemoteValues::MissionAskTime = 30.f;
    ASSERT_EQ(result.exitCode, 0) << err.str() << out.str();
    c.check(result.report);
}

INSTANTIATE_TEST_SUITE_P(
    City, HudButtons,
    ::testing::Values(
        HudCase{"PauseRestartButton", kNoOffer + "at 2 tap PauseButton\n",
                [](const json& r) {
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "GamePlay");
                }},
        HudCase{"CloseTutorialButton", kNoOffer,
                [](const json& r) {
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(r["time_scale"], 1);
                    EXPECT_EQ(r["preferences"]["TutorialShown"], 1);
                }},
        HudCase{"AcceptMissionButton", kOffer,
                [](const json& r) {
                    EXPECT_EQ(r["missions"]["accepted"].size(), 1u);
                    EXPECT_EQ(r["missions"]["rejected"].size(), 0u);
                    EXPECT_EQ(r["missions"]["inMission"], true);
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"MissionObjectivePanel"});
                }},
        HudCase{"RejectMissionButton", kOffer,
                [](const json& r) {
                    EXPECT_EQ(r["missions"]["rejected"].size(), 1u);
                    EXPECT_EQ(r["missions"]["accepted"].size(), 0u);
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                }},
        HudCase{"ContinueObjectiveButton", kAccepted,
                [](const json& r) {
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_TRUE(Shows(r, "TimerText")) << r["ui"]["texts"].dump();
                    EXPECT_TRUE(Shows(r, "InstructionText")) << r["ui"]["texts"].dump();
                }},
        HudCase{"InstructionToggleButton", kMissionOn,
                [](const json& r) {
                    EXPECT_FALSE(Shows(r, "InstructionText")) << r["ui"]["texts"].dump();
                    EXPECT_TRUE(Shows(r, "TimerText")) << r["ui"]["texts"].dump();
                }},
        HudCase{"FailRestartButton", kDead,
                [](const json& r) {
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "GamePlay");
                    EXPECT_EQ(r["ui"]["texts"].dump().find("WASTED"), std::string::npos);
                }},
        HudCase{"FailHomeButton", kDead,
                [](const json& r) {
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "MainMenu");
                }}),
    [](const auto& info) { return CaseName(info.param.button); });

}  // namespace
