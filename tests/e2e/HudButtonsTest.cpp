// The city HUD's buttons, each tapped where a player finds it, with what the
// tap must change in the report or the log (and what it must leave alone).
// The pause, resume, home and phone buttons are walked by
// tests/app/UiReportTest.cpp (the panels they open and close); the dial pad's
// by the cheat walk (PhoneCheatsTest.cpp).
#include <fstream>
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

// What a run leaves for a tester: the report and the log.
struct Outcome {
    json report;
    std::string log;
};

struct HudCase {
    const char* button;
    // Lines before the tap; the tap is at `tapAt`, the end 2 s later unless
    // `seconds` says.
    std::string before;
    std::function<void(const Outcome& run)> check;
    double tapAt = 6;
    double seconds = 0;
    // The city opened from the main menu, with the SDK and its ads; else
    // the city alone, where the game shows no ads and says so.
    bool fromTheMenu = false;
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
// Street Sprint's clock (120 s) runs out with the player standing at its start.
const std::string kOutOfTime = kMissionOn + "at 6 skip free\nat 8 tune MissionAskTime 600\n";
// From the menu: the city opens at about 32 s; Street Sprint is offered at
// 33.5 s and run through its four checkpoints, paid out at about 101 s.
const std::string kCompleted =
    "at 30 tap PlayButton\nat 31 tune MissionAskTime 1\nat 36 tap AcceptMissionButton\n"
    "at 37 tap ContinueObjectiveButton\nat 39 skip free\nat 40 tune MissionAskTime 600\n"
    "at 41 checkpoint\nat 45 checkpoint\nat 64 checkpoint\nat 83 checkpoint\n";
// The doubled reward's video is watched to its end, 30 s after it opens.
const std::string kWatched = kCompleted + "at 101 admob rewarded watch\n";
const std::string kDoubled = kWatched + "at 103 tap DoubleRewardButton\n";

std::string Text(const json& report, const std::string& object) {
    for (const json& t : report["ui"]["texts"]) {
        if (t["object"] == object) return t["text"];
    }
    return {};
}

bool Logged(const Outcome& run, const std::string& part) {
    return run.log.find(part) != std::string::npos;
}

class HudButtons : public ::testing::TestWithParam<HudCase> {};

TEST_P(HudButtons, ATapDoesWhatTheButtonSays) {
    const HudCase& c = GetParam();
    TempDir dir;
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    if (!c.fromTheMenu) options.startScene = "GamePlay";
    options.scenario = dir / "hud.txt";
    const std::string tutorial =
        std::string(c.button) == "CloseTutorialButton" ? "" : "at 0 tutorial close\n";
    std::ofstream(options.scenario)
        << tutorial << c.before << "at " << c.tapAt << " tap " << c.button << "\n";
    options.seconds = c.seconds > 0 ? c.seconds : c.tapAt + 2;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    const app::RunResult result = app::Run(options, env);
    RemoteValues::MissionAskTime = 30.f;
    // A tap on a button not on screen fails its line, and the run with it.
    ASSERT_EQ(result.exitCode, 0) << err.str() << out.str();
    c.check({result.report, out.str()});
}

INSTANTIATE_TEST_SUITE_P(
    City, HudButtons,
    ::testing::Values(
        HudCase{"PauseRestartButton", kNoOffer + "at 2 tap PauseButton\n",
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "GamePlay");
                }},
        HudCase{"CloseTutorialButton", kNoOffer,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(r["time_scale"], 1);
                    EXPECT_EQ(r["preferences"]["TutorialShown"], 1);
                }},
        HudCase{"AcceptMissionButton", kOffer,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(r["missions"]["accepted"].size(), 1u);
                    EXPECT_EQ(r["missions"]["rejected"].size(), 0u);
                    EXPECT_EQ(r["missions"]["inMission"], true);
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"MissionObjectivePanel"});
                }},
        HudCase{"RejectMissionButton", kOffer,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(r["missions"]["rejected"].size(), 1u);
                    EXPECT_EQ(r["missions"]["accepted"].size(), 0u);
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                }},
        HudCase{"ContinueObjectiveButton", kAccepted,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_TRUE(Shows(r, "TimerText")) << r["ui"]["texts"].dump();
                    EXPECT_TRUE(Shows(r, "InstructionText")) << r["ui"]["texts"].dump();
                }},
        HudCase{"InstructionToggleButton", kMissionOn,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_FALSE(Shows(r, "InstructionText")) << r["ui"]["texts"].dump();
                    EXPECT_TRUE(Shows(r, "TimerText")) << r["ui"]["texts"].dump();
                }},
        HudCase{"FailRestartButton", kDead,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "GamePlay");
                    EXPECT_EQ(r["ui"]["texts"].dump().find("WASTED"), std::string::npos);
                }},
        HudCase{"FailHomeButton", kDead,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"LoadingPanel"});
                    EXPECT_EQ(r["scene"], "MainMenu");
                }},
        // Asks the system to open an address given as empty text, and nothing
        // else changes on screen.
        HudCase{"RateUsButton", kNoOffer,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(r["ui"]["openedUrls"], json::array({""}));
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(r["scene"], "GamePlay");
                }},
        // Shown while the player stands at a car's door: the walk to the
        // nearest car presses the vehicle key itself at 9.5 s, so getting in
        // the frame after the tap is the button's doing.
        HudCase{"GetInVehicleButton", kNoOffer + "at 3 walk 598 652\nat 7 enter car\n",
                [](const Outcome& run) {
                    EXPECT_EQ(run.report["world"]["player"]["vehicle"], "ParkedCar24");
                    EXPECT_TRUE(Logged(run, "[9.317] Pilot: in ParkedCar24")) << run.log;
                },
                9.3},
        HudCase{"MissionFailOkButton", kOutOfTime,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(r["missions"]["failed"],
                              json::parse(R"([{"level": 0, "mission": "Street Sprint",
                                              "reason": "OUT OF TIME"}])"));
                    EXPECT_EQ(Text(r, "FailReasonText"), "") << r["ui"]["texts"].dump();
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(r["time_scale"], 1);
                    // The interstitial it asks for, in a city with no SDK.
                    EXPECT_TRUE(Logged(run,
                                       "AddsCalling: there is no SDK object; no interstitial for "
                                       "LevelFail_Okay_Btn"))
                        << run.log;
                },
                126},
        HudCase{"NoThanksButton", kCompleted,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(Text(r, "RewardText"), "");
                    EXPECT_EQ(Text(r, "CoinsText"), "$200");
                    EXPECT_EQ(r["missions"]["coins"], 200);
                    EXPECT_TRUE(Logged(run, "Tallyra: Trying to show ad for LevelComplete"))
                        << run.log;
                    EXPECT_FALSE(Logged(run, "Tallyra: Trying to show ad for Reward")) << run.log;
                },
                103, 0, true},
        // The panel stays up over the video; when it closes the reward is
        // paid a second time and the continue button replaces the refusal.
        HudCase{"DoubleRewardButton", kWatched,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_TRUE(Logged(run, "Tallyra: Trying to show ad for Reward")) << run.log;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{"MissionCompletePanel"});
                    EXPECT_EQ(Text(r, "RewardText"), "$300");
                    EXPECT_EQ(Text(r, "CoinsText"), "$350");
                    EXPECT_EQ(r["missions"]["coins"], 350);
                    // The level-complete interstitial is the panel's closing.
                    EXPECT_FALSE(Logged(run, "Tallyra: Trying to show ad for LevelComplete"))
                        << run.log;
                },
                103, 136, true},
        HudCase{"ContinueButton", kDoubled,
                [](const Outcome& run) {
                    const json& r = run.report;
                    EXPECT_EQ(Panels(r), std::vector<std::string>{});
                    EXPECT_EQ(r["time_scale"], 1);
                    EXPECT_EQ(Text(r, "RewardText"), "");
                    EXPECT_EQ(Text(r, "CoinsText"), "$350");
                    EXPECT_TRUE(Logged(run, "Tallyra: Trying to show ad for LevelComplete"))
                        << run.log;
                },
                140, 0, true}),
    [](const auto& info) { return CaseName(info.param.button); });

}  // namespace
