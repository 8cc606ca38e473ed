/*
 * Checks that what the missions and the police raise reaches the right HUD and no other. A table
 * pairs a game call with a test of what the HUD then shows, and a parameterized fixture runs each
 * row twice: with two HUDs alive, and after the registered one is destroyed. The rows never hand a
 * HUD to the raising component, so how it finds one is part of what is tested. Two further tests
 * start without a registered HUD or with a slider on a foreign object, and read the log for what
 * the raisers report.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/CityHud.h"
#include "game/RemoteValues.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/ButtonAssignEvent.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TimelineManager.h"
#include "game/missions/TriggerEvents.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "game/world/PoliceManager.h"
#include "game/world/PoliceVehicleCatchManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

// A missing reference gives a text that matches no expected value, so the check fails with a plain
// false and not with a null access.
std::string TextOf(const engine::Ref<ui::Text>& text) {
    return text ? text->text() : std::string("(no text)");
}

// Null counts as off. activeSelf looks at the object's own switch only, so a hidden parent does
// not change the answer.
bool On(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeSelf();
}

int Stars(const UiManager& hud) {
    int n = 0;
    for (auto& star : hud.screen.PoliceStars) n += On(star) ? 1 : 0;
    return n;
}

// What the missions and the police tell the HUD, each raised by the game's own
// call, and what a player then sees on that HUD.
struct Told {
    const char* name;
    std::function<void(engine::Engine&)> raise;
    // Has to be false for a HUD that was told nothing: the two-HUD test asserts that on the second
    // HUD before raising, and a row that is true from the start would prove nothing.
    std::function<bool(const UiManager&)> shows;
};

// The table is built on the first call and then kept, so the reference stays valid for the rest of
// the run.
const std::vector<Told>& Cases() {
    static const std::vector<Told> cases{
        {"MissionOffered",
         [](engine::Engine& e) {
             RemoteValues::MissionAskTime = 1;
             auto* mission = e.CreateObject("Mission")->AddComponent<Activity>();
             mission->LevelName = "Van Chase";
             auto* missions = e.CreateObject("Missions")->AddComponent<ActivityManager>();
             missions->Activites.push_back({0, mission});
             missions->Start_Activity();
             // The offer comes only after MissionAskTime, set to 1 above, so 1.2 seconds gets past
             // it.
             e.StepSeconds(1.2);
         },
         [](const UiManager& hud) {
             return On(hud.missionPanels.AskMissionPanel) &&
                    hud.missionPanels.CurrentActivity.LevelName == "Van Chase";
         }},
        {"MissionCompleted",
         [](engine::Engine& e) {
             auto* mission = e.CreateObject("Mission")->AddComponent<Activity>();
             mission->RewardCash = 250;
             mission->LevelComplete();
         },
         [](const UiManager& hud) {
             return On(hud.missionPanels.MissionCompletePanel) &&
                    TextOf(hud.missionPanels.Rewardtext) == "250";
         }},
        {"MissionFailed",
         [](engine::Engine& e) {
             e.CreateObject("Mission")->AddComponent<Activity>()->LevelFailed("You Lost The Van");
         },
         [](const UiManager& hud) {
             return On(hud.missionPanels.MissionFailPanel) &&
                    TextOf(hud.missionPanels.FailReasonText) == "You Lost The Van";
         }},
        {"InstructionGiven",
         [](engine::Engine& e) {
             e.CreateObject("Tasks")->AddComponent<TaskManager>()->GiveInstructions(
                 "Follow the van");
         },
         [](const UiManager& hud) {
             return On(hud.instructions.InstructionPanel) &&
                    TextOf(hud.instructions.InstructionText) == "Follow the van";
         }},
        {"PointCollected",
         [](engine::Engine& e) {
             auto* course = e.CreateObject("Course")->AddComponent<CheckPoints>();
             for (int i = 0; i < 3; ++i) course->Points.push_back(e.CreateObject("Point"));
             course->StartCheckPoints();
             // One of the three points is reached, hence "1/3".
             course->PointReached();
         },
         [](const UiManager& hud) {
             return On(hud.checkPoints.CheckPointScreen) &&
                    TextOf(hud.checkPoints.CheckPointText) == "1/3";
         }},
        {"StarsChanged",
         [](engine::Engine& e) {
             // An alert of 3 ends as three stars, although the HUD's own ActivePoliceStars lights
             // one more than the count it is given.
             e.CreateObject("Police")->AddComponent<PoliceManager>()->IncreaseAlert(3);
         },
         [](const UiManager& hud) { return Stars(hud) == 3; }},
        {"CutsceneShown",
         [](engine::Engine& e) {
             e.CreateObject("Cutscenes")->AddComponent<QZ::TimelineManager>()->TimeLine(true);
             // The controls fade out before they are switched off, so a check straight after the
             // call would still find them on.
             e.StepSeconds(0.6);
         },
         [](const UiManager& hud) {
             // The null test comes first so that a HUD without controls does not pass for one that
             // hid them.
             return hud.screen.Controls && !hud.screen.Controls->gameObject().activeSelf();
         }},
        {"PanelShown",
         [](engine::Engine& e) {
             auto* phone = e.CreateObject("Phone")->AddComponent<MobileManager>();
             phone->MobilePanel = e.CreateObject("MobilePanel");
             engine::Prefs::SetInt("MobileTurorial", 1);
             phone->OpenMobilePanel();
             e.StepSeconds(0.6);
         },
         [](const UiManager& hud) {
             return hud.screen.Controls && !hud.screen.Controls->gameObject().activeSelf();
         }},
        {"ActionButtonWanted",
         [](engine::Engine& e) {
             engine::GameObject* zone = e.CreateObject("Zone");
             zone->AddComponent<ButtonAssignEvent>();
             engine::GameObject* player = e.CreateObject("Player");
             player->SetTag("Player");
             // Enters the zone as the player would: the object carries the Player tag, and
             // TriggerEvents sits on the same zone as the ButtonAssignEvent.
             zone->AddComponent<TriggerEvents>()->OnTriggerEnter(*player);
         },
         [](const UiManager& hud) {
             return hud.screen.ActionButton && hud.screen.ActionButton->gameObject().activeSelf();
         }},
    };
    return cases;
}

}  // namespace

// Two HUDs in the scene: only the registered one, the first built, answers
// what is raised, as a call through UiManager::Instance() reached only it.
class UiManagerSignalsTest : public EngineTest, public ::testing::WithParamInterface<Told> {
  protected:
    UiManagerSignalsTest() {
        eng->Objects().BeginBuild();
        // The order of these two builds decides which HUD is registered, so swapping them would
        // swap what the tests expect of first and second.
        first = content::BuildHud(*eng);
        second = content::BuildHud(*eng);
        eng->Objects().EndBuild();
        // Lets both HUDs start before anything is raised.
        StepFrames(1);
    }

    UiManager* first = nullptr;
    UiManager* second = nullptr;
};

TEST_P(UiManagerSignalsTest, OnlyTheRegisteredHudShowsIt) {
    // Both preconditions are ASSERTs: if the wrong HUD were registered, or the second one already
    // showed the effect, the checks after the raise would mean nothing.
    ASSERT_EQ(UiManager::Instance(), first);
    ASSERT_FALSE(GetParam().shows(*second)) << "the second HUD shows it before the raise";
    GetParam().raise(*eng);
    StepFrames(1);
    EXPECT_TRUE(GetParam().shows(*first));
    EXPECT_FALSE(GetParam().shows(*second));
}

// Once the registered HUD is gone, the next look-up finds the other one, and
// that one answers from then on.
TEST_P(UiManagerSignalsTest, TheOtherHudAnswersOnceTheFirstIsGone) {
    eng->Objects().Destroy(&first->gameObject());
    // The destroyed HUD needs this frame to go; raising earlier could still reach it. From here on
    // first points to a dead object and must not be used.
    StepFrames(1);
    GetParam().raise(*eng);
    StepFrames(1);
    EXPECT_TRUE(GetParam().shows(*second));
}

// The row's name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so new rows need names of that form.
INSTANTIATE_TEST_SUITE_P(Raised, UiManagerSignalsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a HUD, what the raisers said when the look-up found none they still
// say: nobody heard the event.
class NoHudSignalsTest : public EngineTest {};

TEST_F(NoHudSignalsTest, TheRaisersLogThatNoHudTookIt) {
    RemoteValues::MissionAskTime = 1;
    auto* mission = eng->CreateObject("Mission")->AddComponent<Activity>();
    mission->LevelName = "Van Chase";
    auto* missions = eng->CreateObject("Missions")->AddComponent<ActivityManager>();
    missions->Activites.push_back({0, mission});
    // The object names Zone and Ramp appear in the expected log lines, so renaming an object here
    // means changing its line too.
    auto* zone = eng->CreateObject("Zone")->AddComponent<ButtonAssignEvent>();
    auto* ramp = eng->CreateObject("Ramp")->AddComponent<QuickTimeRampEvent>();
    ramp->timeDelay = 0.5f;
    engine::GameObject* player = eng->CreateObject("Player");
    player->SetTag("Player");
    StepFrames(1);

    missions->Start_Activity();
    zone->AssignEvent();
    ramp->OnTriggerEnter(*player);
    StepSeconds(4.0);  // the ramp's slow motion holds game time back

    EXPECT_TRUE(Logged("ActivityManager: no HUD to offer \"Van Chase\""));
    EXPECT_TRUE(Logged("ButtonAssignEvent 'Zone': the HUD has no action button"));
    EXPECT_TRUE(Logged("QuickTimeRampEvent 'Ramp' has no HUD to pay the reward"));
}

// The busted slider reports to the HUD on its own object only: a slider on
// another object fills with nobody to catch the player, while a HUD elsewhere
// stays as it was.
TEST_F(NoHudSignalsTest, TheCatchGoesToTheHudOnTheSlidersObjectOnly) {
    eng->Objects().BeginBuild();
    UiManager* hud = content::BuildHud(*eng);
    // This slider gets an object of its own with no UiManager on it, while a working HUD stands
    // elsewhere in the scene. A look-up across the whole scene would find that HUD and fail the
    // test.
    auto* stray = eng->CreateObject("StraySlider")->AddComponent<PoliceVehicleCatchManager>();
    stray->policeVehicleSlider = eng->CreateObject("Slider")->AddComponent<ui::Slider>();
    eng->Objects().EndBuild();
    StepFrames(1);

    stray->PoliceEnteringTrigger();
    // The wait is reckoned from the component's own incrementDuration, so it still covers the
    // filling if that default changes.
    StepSeconds(1.0 + stray->incrementDuration + 0.5);
    EXPECT_TRUE(Logged("PoliceVehicleCatchManager: no HUD to report the catch to"));
    EXPECT_FALSE(On(hud->runEnd.BustedPanel));

    auto* own = hud->gameObject().GetComponent<PoliceVehicleCatchManager>();
    // The pointer is used on the next line, so a HUD built without the component must end the test
    // here.
    ASSERT_NE(own, nullptr);
    own->PoliceEnteringTrigger();
    StepSeconds(1.0 + own->incrementDuration + 0.5);
    EXPECT_TRUE(On(hud->runEnd.BustedPanel));
    // Still one line, the stray slider's: the catch on the HUD's own object added none.
    EXPECT_EQ(LoggedCount("PoliceVehicleCatchManager: no HUD to report the catch to"), 1);
}
