/*
 * Creates the HUD's object tree in code and records each part in the UiManager's field groups, so
 * the manager works on stored references. BuildHud makes the canvas and the manager first, because
 * every later stage hangs its objects under the one and writes into the other. Clicks travel back
 * through ButtonTo, which binds a button to a UiManager member function. The busted slider takes
 * another way: AddHudGroup returns it, and BuildHud gives it to the police catcher at the end.
 * Object names matter, since the city wiring looks up some of the controls by name.
 */
#include "content/CityHud.h"

#include <functional>
#include <string>

#include "content/AudioClips.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UiManager.h"
#include "game/world/PoliceVehicleCatchManager.h"
#include "platform/engine/Engine.h"
#include "platform/packages/KeyButton.h"
#include "platform/tween/Factories.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

// Also the length of screen.PoliceStars once AddPoliceStars has run on a new HUD: index 0 is Star1
// and index 4 is Star5.
constexpr int kPoliceStars = 5;

// The calls below all rely on the default, so a panel starts hidden. Its children are created
// active and need no switching of their own: showing the panel shows them too.
engine::GameObject* Panel(engine::Engine& e, const char* name, engine::GameObject* parent,
                          bool active = false) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->SetActive(active);
    return o;
}

// Returns the component and not the object, so a caller can store it or set its text at once; the
// object is still reached through gameObject().
ui::Text* Label(engine::Engine& e, const char* name, engine::GameObject* parent) {
    return e.CreateObject(name, parent)->AddComponent<ui::Text>();
}

// `op` must be a UiManager member that takes nothing and returns nothing. The object is returned
// for callers that show or hide the button later; the others drop it.
engine::GameObject* ButtonTo(engine::Engine& e, const char* name, engine::GameObject* parent,
                             engine::Ref<UiManager> hud, void (UiManager::*op)()) {
    engine::GameObject* o = e.CreateObject(name, parent);
    // The handler outlives this call, so it copies the reference and the member pointer. The
    // reference is resolved at each click, and a click after the manager is gone does nothing.
    o->AddComponent<ui::Button>()->onClick.Add([hud, op] {
        if (UiManager* ui = hud.get()) (ui->*op)();
    });
    return o;
}

// The on-foot and the driving sets; the vehicle key's button is shown while
// the player stands by a vehicle's door.
void AddControls(engine::Engine& e, engine::GameObject* canvas, UiManager* hud) {
    engine::GameObject* controls = e.CreateObject("Controls", canvas);
    // CityWiring finds CharacterControls, VehicleControls and GetInVehicleButton by these exact
    // names and hands them to the player's DriveVehicle. A renamed object would leave the matching
    // field null without any message.
    hud->screen.Controls = controls->AddComponent<ui::CanvasGroup>();
    engine::GameObject* onFoot = e.CreateObject("CharacterControls", controls);
    onFoot->AddComponent<ui::CanvasGroup>();
    engine::GameObject* driving = e.CreateObject("VehicleControls", controls);
    driving->AddComponent<ui::CanvasGroup>();
    // The player starts on foot, so just the driving set is hidden.
    driving->SetActive(false);
    engine::GameObject* getIn = e.CreateObject("GetInVehicleButton", controls);
    getIn->AddComponent<ui::Button>();
    // No click handler is bound here, unlike the buttons made by ButtonTo; the key name goes to
    // the KeyButton beside the Button.
    getIn->AddComponent<packages::KeyButton>()->key = "F";
    getIn->SetActive(false);
}

void AddPoliceStars(engine::Engine& e, engine::GameObject* hudGroup, UiManager* hud) {
    // The parent stays active while each star below it starts hidden, so stars can be lit one by
    // one.
    engine::GameObject* stars = e.CreateObject("PoliceStars", hudGroup);
    for (int i = 0; i < kPoliceStars; ++i) {
        engine::GameObject* star = Panel(e, ("Star" + std::to_string(i + 1)).c_str(), stars);
        // Names count from 1 and places from 0: i = 2 gives Star3 at x = 80.
        star->transform().SetLocalPosition(glm::vec3(40.f * static_cast<float>(i), 0.f, 0.f));
        auto* pop = star->AddComponent<tween::TweenAnimation>();
        pop->autoPlay = false;
        // A star hops once as it lights up.
        pop->factory = [](tween::TweenAnimation& self) {
            // The jump ends at the position the star has when the tween is made, so it lands where
            // it began. Reading it here, through `self`, also means the lambda captures nothing.
            engine::Transform& t = self.gameObject().transform();
            return tween::LocalJump(t, t.localPosition(), 8.f, 1, 0.35f).SetUpdate(true);
        };
        hud->screen.PoliceStars.emplace_back(star);
    }
}

// What shows over play: coins, the pause and rate buttons, the action
// button, the stars, the stunt, checkpoint and instruction texts; returns
// the busted slider, which the police catcher fills.
ui::Slider* AddHudGroup(engine::Engine& e, engine::GameObject* canvas, UiManager* hud,
                        const engine::Ref<UiManager>& ref) {
    engine::GameObject* hudGroup = e.CreateObject("HudGroup", canvas);
    // Everything this function adds lies below this one group, while the panels of the later
    // stages hang from the canvas; hiding the group leaves those panels alone.
    hud->screen.HudGroup = hudGroup->AddComponent<ui::CanvasGroup>();

    hud->screen.TotalCoinsTexts.emplace_back(Label(e, "CoinsText", hudGroup));
    ButtonTo(e, "PauseButton", hudGroup, ref, &UiManager::Pause);
    ButtonTo(e, "RateUsButton", hudGroup, ref, &UiManager::RateUs);
    engine::GameObject* action = e.CreateObject("ActionButton", hudGroup);
    hud->screen.ActionButton = action->AddComponent<ui::Button>();
    action->SetActive(false);

    AddPoliceStars(e, hudGroup, hud);

    ui::Text* stunt = Label(e, "StuntRewardText", hudGroup);
    // Label has no switch for the active state, so the text is hidden through its object.
    stunt->gameObject().SetActive(false);
    hud->screen.StuntrewardText = stunt;

    engine::GameObject* checkpoints = Panel(e, "CheckPointScreen", hudGroup);
    hud->checkPoints.CheckPointScreen = checkpoints;
    hud->checkPoints.CheckPointText = Label(e, "CheckPointText", checkpoints);

    engine::GameObject* instruction = Panel(e, "InstructionPanel", hudGroup);
    hud->instructions.InstructionPanel = instruction;
    // The text has an area of its own beside the toggle button, so the area can be hidden while
    // the button stays in reach.
    engine::GameObject* textArea = e.CreateObject("InstructionTextArea", instruction);
    hud->instructions.InstructionPanelTextArea = textArea;
    hud->instructions.InstructionText = Label(e, "InstructionText", textArea);
    ButtonTo(e, "InstructionToggleButton", instruction, ref, &UiManager::OnOffInstructions);

    // Stored in no field of the manager: the return value is the one way the slider gets to
    // BuildHud.
    engine::GameObject* sliderObject = Panel(e, "BustedSlider", hudGroup);
    return sliderObject->AddComponent<ui::Slider>();
}

// The tutorial, the busted, dead and fail panels, and the pause menu.
void AddPlayPanels(engine::Engine& e, engine::GameObject* canvas, UiManager* hud,
                   const engine::Ref<UiManager>& ref) {
    engine::GameObject* tutorial = Panel(e, "TutorialScreen", canvas);
    hud->playPanels.TutorialScreen = tutorial;
    ButtonTo(e, "CloseTutorialButton", tutorial, ref, &UiManager::CloseTutorialPanel);

    hud->runEnd.BustedPanel = Panel(e, "BustedPanel", canvas);
    // The text is set once here, as it doesn't change from one run to the next.
    Label(e, "BustedText", hud->runEnd.BustedPanel.get())->SetText("BUSTED");
    hud->runEnd.DeadPanel = Panel(e, "DeadPanel", canvas);
    Label(e, "DeadText", hud->runEnd.DeadPanel.get())->SetText("WASTED");
    engine::GameObject* fail = Panel(e, "LevelFailPanel", canvas);
    hud->runEnd.LevelFailPanel = fail;
    // Restart and Home appear here and in the pause menu. The object names differ because a lookup
    // by name must tell the two pairs apart.
    ButtonTo(e, "FailRestartButton", fail, ref, &UiManager::Restart);
    ButtonTo(e, "FailHomeButton", fail, ref, &UiManager::Home);

    engine::GameObject* pause = Panel(e, "PausePanel", canvas);
    hud->playPanels.PausePanel = pause;
    ButtonTo(e, "ResumeButton", pause, ref, &UiManager::Resume);
    ButtonTo(e, "PauseRestartButton", pause, ref, &UiManager::Restart);
    ButtonTo(e, "PauseHomeButton", pause, ref, &UiManager::Home);
}

// A mission's offer, objective, completion and failure.
void AddMissionPanels(engine::Engine& e, engine::GameObject* canvas, UiManager* hud,
                      const engine::Ref<UiManager>& ref) {
    engine::GameObject* ask = Panel(e, "AskMissionPanel", canvas);
    hud->missionPanels.AskMissionPanel = ask;
    ButtonTo(e, "AcceptMissionButton", ask, ref, &UiManager::AcceptMission);
    ButtonTo(e, "RejectMissionButton", ask, ref, &UiManager::RejectMission);

    engine::GameObject* objective = Panel(e, "MissionObjectivePanel", canvas);
    hud->missionPanels.MissionObjectivePanel = objective;
    hud->missionPanels.ObjectiveText = Label(e, "ObjectiveText", objective);
    hud->missionPanels.MissionName = Label(e, "MissionNameText", objective);
    ButtonTo(e, "ContinueObjectiveButton", objective, ref, &UiManager::ContinueFromObjectivePanel);

    engine::GameObject* complete = Panel(e, "MissionCompletePanel", canvas);
    hud->missionPanels.MissionCompletePanel = complete;
    hud->missionPanels.Rewardtext = Label(e, "RewardText", complete);
    // These three buttons are kept as objects, so each can be shown or hidden apart from its
    // panel. NoThanks and Continue both close the panel through the same operation.
    hud->missionPanels.DoubleRewardBtn = ButtonTo(e, "DoubleRewardButton", complete, ref,
                                                  &UiManager::DoubleMissionCompleteRewardCoins);
    hud->missionPanels.Nothanksbtn =
        ButtonTo(e, "NoThanksButton", complete, ref, &UiManager::OffCompletePanel);
    hud->missionPanels.ContinueBtn =
        ButtonTo(e, "ContinueButton", complete, ref, &UiManager::OffCompletePanel);

    engine::GameObject* missionFail = Panel(e, "MissionFailPanel", canvas);
    hud->missionPanels.MissionFailPanel = missionFail;
    hud->missionPanels.FailReasonText = Label(e, "FailReasonText", missionFail);
    ButtonTo(e, "MissionFailOkButton", missionFail, ref, &UiManager::OffFailPanel);
}

// The pickup offers' panels; their buttons belong to the offers.
void AddPickupPanels(engine::Engine& e, engine::GameObject* canvas, UiManager* hud) {
    hud->cashOffer.GetCashAdPanel = Panel(e, "GetCashAdPanel", canvas);
    hud->healthOffer.GetHealthPanel = Panel(e, "GetHealthPanel", canvas);
    engine::GameObject* gun = Panel(e, "PickGunAdPanel", canvas);
    hud->gunOffer.PickGunAdPanel = gun;
    // Of the three offers, the gun's is the one that gets a text here; the other two panels are
    // left empty.
    hud->gunOffer.PickGunCoinsText = Label(e, "PickGunCoinsText", gun);
}

}  // namespace

// Built in the order the objects are listed in the scene, one stage a part
// of the screen.
UiManager* BuildHud(engine::Engine& e) {
    // Created without a parent, so the canvas is the root of the HUD's tree; BuildCityWorld relies
    // on this when it moves the whole HUD under the city.
    engine::GameObject* canvas = e.CreateObject("HUDCanvas");
    canvas->AddComponent<ui::Canvas>();
    engine::GameObject* hudObject = e.CreateObject("HUD", canvas);
    auto* hud = hudObject->AddComponent<UiManager>();
    engine::Ref<UiManager> ref = hud;
    e.CreateObject("TutorialManager", canvas)->AddComponent<TutorialManager>();

    AddControls(e, canvas, hud);
    ui::Slider* slider = AddHudGroup(e, canvas, hud, ref);
    AddPlayPanels(e, canvas, hud, ref);
    AddMissionPanels(e, canvas, hud, ref);
    AddPickupPanels(e, canvas, hud);

    hud->sounds.FailSound = Clip("mission_failed");
    hud->sounds.CompelteSound = Clip("mission_complete");

    auto* catcher = hudObject->AddComponent<PoliceVehicleCatchManager>();
    // The catcher needs the slider, so it is wired after AddHudGroup has made it.
    catcher->policeVehicleSlider = slider;
    return hud;
}

}  // namespace content
