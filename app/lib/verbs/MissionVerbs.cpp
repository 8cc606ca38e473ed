// Scenario lines that play the missions, the cutscenes, the phone and the
// pickups as a player would, without a screen:
//   at 70 mission accept            (or reject, continue, double, close)
//   at 75 zone enter CheckPoint0    the player walks into a trigger (or,
//                                   in a vehicle, drives into it)
//   at 76 zone leave StuntBike      ... and out of it
//   at 80 checkpoint                into the course's next checkpoint
//   at 81 action                    the HUD's action button
//   at 85 skip free                 (or skip video)
//   at 90 dial 7861                 on the phone, then call
//   at 95 phone close               (or open, tutorial)
//   at 96 offer health coins        (cash|health|gun  watch|coins|decline)
//   at 97 pickup GunPickUp3         walks in and presses the action key
//   at 99 hurt ShipmentVan 500      damage something with health
//   at 99 van arrive                the shipment van to the end of its path
//   at 5 tune SkipCutSceneOnRV true a tuned value, as remote configuration sets it
// The player takes the time a walk or a drive takes: later lines must give
// him that time ("Pilot: reached NAME" is logged on arrival).

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "app/lib/pilot/WorldPilot.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/media/PathFollower.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

// Gives null after reporting the failure itself, both when there is no game manager and when its
// player reference is empty. Callers then just return, so the step is not failed twice for one
// cause.
engine::GameObject* Player(const ScenarioStep& step) {
    GameManager* game = GameManager::Instance();
    engine::GameObject* player = game ? game->Player.get() : nullptr;
    if (!player) step.Fail("no player in the scene");
    return player;
}

// Sends the player to a trigger the way the touch controls would: he walks
// (or, in a vehicle, drives) into it, and the physics tells the trigger.
void GoInto(const ScenarioStep& step, engine::GameObject& zone,
            std::function<void()> arrived = {}) {
    // The player is not used here. The check makes a scene without one fail with that reason,
    // before the pilot is asked for a route.
    if (!Player(step)) return;
    // GoTo answers with an empty string when it accepts the target and with the reason when it
    // does not. The arrived callback is handed over to the pilot and is empty for a plain walk.
    const std::string unreachable =
        step.engine.Service<app::WorldPilot>().GoTo(zone, 0.5f, std::move(arrived), step.line);
    if (!unreachable.empty()) step.Fail("cannot be reached: " + unreachable);
}

// Out of the trigger: a few metres past its edge, away from its middle.
void GoOutOf(const ScenarioStep& step, engine::GameObject& zone) {
    engine::GameObject* player = Player(step);
    if (!player) return;
    // The direction runs from the middle of the zone towards the player, so he leaves on the side
    // where he already stands.
    glm::vec3 centre = zone.transform().position();
    glm::vec3 away = player->transform().position() - centre;
    // Dropping the height keeps the target level with the zone's centre and makes the distance
    // below purely horizontal.
    away.y = 0.f;
    // A player standing almost exactly at the centre gives no usable direction, and normalising a
    // zero vector would divide by zero. The x axis is then as good as any other.
    away = glm::length(away) > 0.1f ? glm::normalize(away) : glm::vec3(1.f, 0.f, 0.f);
    // Used as the half-width of a zone that has no box collider.
    float reach = 1.f;
    if (auto* box = zone.GetComponent<physics::BoxCollider>()) {
        glm::vec3 size = box->size();
        // Takes half of the longer horizontal side, so the target clears the box whichever side he
        // leaves by. A box of size 4 x 2 x 10 gives a reach of 5, and the target lies 8 from the
        // centre.
        reach = 0.5f * std::max(size.x, size.z);
    }
    const std::string unreachable = step.engine.Service<app::WorldPilot>().GoTo(
        centre + away * (reach + 3.f), 1.f, {}, step.line);
    if (!unreachable.empty()) step.Fail("cannot be reached: " + unreachable);
}

// Presses a button only if it could be clicked now, so a scenario cannot use one that the player
// could not. Several buttons may share a name: those that cannot be clicked are passed over and
// the first that can is clicked. The false result lets a caller stop a sequence of taps.
bool Tap(const ScenarioStep& step, const std::string& name) {
    for (ui::Button* button : step.engine.Objects().FindAll<ui::Button>()) {
        if (button->gameObject().name() == name && button->CanClick()) {
            button->Click();
            return true;
        }
    }
    step.Fail("no button \"" + name + "\" to tap now");
    return false;
}

// The word is checked while parsing, but whether its panel is showing can only be checked when the
// action runs.
ScenarioAction ParseMission(const std::vector<std::string>& args, std::string& problem) {
    static const std::vector<std::string> kWords{"accept", "reject", "continue", "double", "close"};
    if (args.size() != 1 || std::find(kWords.begin(), kWords.end(), args[0]) == kWords.end()) {
        problem = "takes accept, reject, continue, double or close";
        return {};
    }
    return [what = args[0]](const ScenarioStep& step) {
        UiManager* hud = UiManager::Instance();
        if (!hud) {
            step.Fail("no HUD in the scene");
            return;
        }
        // Looks at the whole hierarchy, because a panel that is active itself is still hidden when
        // a parent is off. An empty reference counts as not shown.
        auto shown = [](const engine::Ref<engine::GameObject>& o) {
            return o && o->activeInHierarchy();
        };
        // These branches call the HUD's methods directly instead of going through Tap, so the
        // shown checks are what ties them to what is on the screen.
        if (what == "accept" || what == "reject") {
            if (!shown(hud->missionPanels.AskMissionPanel)) {
                step.Fail("no mission is offered");
                return;
            }
            what == "accept" ? hud->AcceptMission() : hud->RejectMission();
        } else if (what == "continue") {
            if (!shown(hud->missionPanels.MissionObjectivePanel)) {
                step.Fail("no objective is shown");
                return;
            }
            hud->ContinueFromObjectivePanel();
        } else if (what == "double") {
            // Both are needed: the button's own state and the panel that announces the reward.
            if (!shown(hud->missionPanels.DoubleRewardBtn) ||
                !shown(hud->missionPanels.MissionCompletePanel)) {
                step.Fail("no reward to double");
                return;
            }
            // The word "close" lands in the remaining branches. The complete panel is tried before
            // the fail panel, and one line closes at most one of them.
            hud->DoubleMissionCompleteRewardCoins();
        } else if (shown(hud->missionPanels.MissionCompletePanel)) {
            hud->OffCompletePanel();
        } else if (shown(hud->missionPanels.MissionFailPanel)) {
            hud->OffFailPanel();
        } else {
            step.Fail("no mission panel to close");
        }
    };
}

// Shared by both forms of the zone verb. The enter or leave word has been removed by then, so args
// should hold just the object's name.
ScenarioAction ParseEnter(bool entering, const std::vector<std::string>& args,
                          std::string& problem) {
    if (args.size() != 1) {
        problem = "takes the name of a trigger object";
        return {};
    }
    return [name = args[0], entering](const ScenarioStep& step) {
        // Looked up when the action runs, not when the line is parsed, so the name can belong to
        // an object that appears during the run.
        engine::GameObject* zone = step.engine.Objects().Find(name);
        if (!zone) {
            step.Fail("no active object named \"" + name + "\"");
            return;
        }
        if (entering) {
            GoInto(step, *zone);
        } else {
            GoOutOf(step, *zone);
        }
    };
}

// "Next" is not stored anywhere that this reads. It is taken to be the first point active in the
// hierarchy, going through the courses as found and through each one's Points in order.
ScenarioAction ParseCheckpoint(const std::vector<std::string>& args, std::string& problem) {
    if (!args.empty()) {
        problem = "takes no arguments";
        return {};
    }
    return [](const ScenarioStep& step) {
        for (CheckPoints* course : step.engine.Objects().FindAll<CheckPoints>()) {
            for (auto& point : course->Points) {
                // Points can hold empty references, so each is tested before it is used.
                if (point && point->activeInHierarchy()) {
                    GoInto(step, *point);
                    // Leaves both loops, so one line sends the player to one checkpoint even when
                    // several are showing.
                    return;
                }
            }
        }
        step.Fail("no checkpoint is showing");
    };
}

ScenarioAction ParseAction(const std::vector<std::string>& args, std::string& problem) {
    if (!args.empty()) {
        problem = "takes no arguments";
        return {};
    }
    // Tap reports a missing or unclickable button itself, so its result is not needed here.
    return [](const ScenarioStep& step) { Tap(step, "ActionButton"); };
}

ScenarioAction ParseSkip(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || (args[0] != "free" && args[0] != "video")) {
        problem = "takes free or video";
        return {};
    }
    // The choice is settled while parsing and kept as a bool: "skip video" taps SkipButtonWithAd,
    // "skip free" taps SkipButton.
    return [video = args[0] == "video"](const ScenarioStep& step) {
        Tap(step, video ? "SkipButtonWithAd" : "SkipButton");
    };
}

// Like Player, this fails the step itself and returns null, so callers only have to return.
MobileManager* Phone(const ScenarioStep& step) {
    MobileManager* phone = MobileManager::Instance();
    if (!phone) step.Fail("no phone in the scene");
    return phone;
}

ScenarioAction ParseDial(const std::vector<std::string>& args, std::string& problem) {
    // The empty check is needed on its own, because find_first_not_of finds nothing wrong in an
    // empty string. The number stays text, so leading zeros are kept: "007" dials three keys.
    if (args.size() != 1 || args[0].empty() ||
        args[0].find_first_not_of("0123456789") != std::string::npos) {
        problem = "takes a number of digits";
        return {};
    }
    return [number = args[0]](const ScenarioStep& step) {
        MobileManager* phone = Phone(step);
        if (!phone) return;
        // Opens the phone only if its panel is not active already, so a line that follows "phone
        // open" does not open it a second time.
        if (!phone->MobilePanel || !phone->MobilePanel->activeSelf()) phone->OpenMobilePanel();
        // Only hides the pages that are open. Unlike "phone tutorial", it does not call
        // CompleteTutorial.
        for (auto& page : phone->TutorialPanels) {
            if (page && page->activeSelf()) page->SetActive(false);
        }
        // Has to come before the taps below, since Tap accepts a key only when it can be clicked.
        phone->OpenDialPadPanel(true);
        // Keys do not clear a number already dialled; a fresh call starts
        // from an empty pad.
        while (!phone->dialPadNumber().empty()) phone->PressCrossBtn();
        // For 7861 this taps DialKey7, DialKey8, DialKey6 and DialKey1 in turn, and then
        // DialCallButton.
        for (char digit : number) {
            // One key that cannot be tapped ends the action, so a partly dialled number is never
            // called. Tap has already reported the failure.
            if (!Tap(step, std::string("DialKey") + digit)) return;
        }
        Tap(step, "DialCallButton");
    };
}

ScenarioAction ParsePhone(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || (args[0] != "open" && args[0] != "close" && args[0] != "tutorial")) {
        problem = "takes open, close or tutorial";
        return {};
    }
    // These call the phone's methods directly rather than tapping buttons, so they do not depend
    // on which page is showing.
    return [what = args[0]](const ScenarioStep& step) {
        MobileManager* phone = Phone(step);
        if (!phone) return;
        if (what == "open") {
            phone->OpenMobilePanel();
        } else if (what == "close") {
            phone->CloseMobilePanel(true);
        } else {
            phone->CompleteTutorial();
        }
    };
}

ScenarioAction ParseOffer(const std::vector<std::string>& args, std::string& problem) {
    // Each row holds the offer's word and then its watch, coins and decline buttons, in the order
    // of the column numbers below. An empty cell marks an offer without that button.
    static const std::vector<std::vector<std::string>> kButtons{
        {"cash", "GetCashButton", "", "AvoidCashButton"},
        {"health", "HealthAdButton", "HealthCoinsButton", "AvoidHealthButton"},
        {"gun", "GunAdButton", "GunCoinsButton", "AvoidGunButton"}};
    if (args.size() != 2) {
        problem = "takes cash, health or gun and watch, coins or decline";
        return {};
    }
    for (const auto& row : kButtons) {
        if (row[0] != args[0]) continue;
        // Column 0 is the offer's own word, never a button, so it can double as the mark for an
        // unknown choice. "offer health coins" picks column 2 of the health row,
        // HealthCoinsButton.
        int col = args[1] == "watch" ? 1 : args[1] == "coins" ? 2 : args[1] == "decline" ? 3 : 0;
        // Without the test for 0, an unknown choice would go on to tap a button named after the
        // offer itself.
        if (col == 0 || row[static_cast<std::size_t>(col)].empty()) {
            problem = "the " + args[0] + " offer has no \"" + args[1] + "\"";
            return {};
        }
        return [button = row[static_cast<std::size_t>(col)]](const ScenarioStep& step) {
            Tap(step, button);
        };
    }
    // Reached only when no row matched, as a matching row returns from inside the loop either way.
    problem = "the offer must be cash, health or gun, not \"" + args[0] + "\"";
    return {};
}

ScenarioAction ParsePickup(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1) {
        problem = "takes the name of a gun pickup";
        return {};
    }
    // The walk may end after this action has returned, so the arrival callback keeps a reference
    // to the engine and none to the step.
    return [name = args[0]](const ScenarioStep& step) {
        engine::GameObject* zone = step.engine.Objects().Find(name);
        // Requiring the component refuses other objects that happen to have the name, before the
        // player is sent anywhere.
        auto* gun = zone ? zone->GetComponent<packages::GenericActionTrigger>() : nullptr;
        if (!gun) {
            step.Fail("no gun pickup named \"" + name + "\"");
            return;
        }
        // In the pickup, the action key, as its on-screen button would.
        GoInto(step, *zone,
               [&engine = step.engine] { engine.Service<app::WorldPilot>().PressKey("Action"); });
    };
}

ScenarioAction ParseDamage(const std::vector<std::string>& args, std::string& problem) {
    // Stays empty for a wrong word count, for text that is no number and for an amount out of
    // range, so one message serves them all.
    std::optional<double> amount;
    if (args.size() == 2) {
        auto v = engine::ParseDouble(args[1]);
        // The bounds also refuse infinity and NaN, since every comparison with NaN is false. Zero
        // is refused as well.
        if (v && *v > 0 && *v < 1e9) amount = v;
    }
    if (!amount) {
        problem = "takes an object name and a positive amount";
        return {};
    }
    return [name = args[0], hurt = static_cast<float>(*amount)](const ScenarioStep& step) {
        engine::GameObject* target = step.engine.Objects().Find(name);
        // Only a Health component on the named object itself is asked for. Naming a parent or
        // child of the damaged object is not the same.
        auto* health = target ? target->GetComponent<packages::Health>() : nullptr;
        if (!health) {
            step.Fail("no object with health named \"" + name + "\"");
            return;
        }
        // Applied straight to the component, with no weapon or collision involved.
        health->Damage(hurt);
    };
}

ScenarioAction ParseVan(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || args[0] != "arrive") {
        problem = "takes arrive";
        return {};
    }
    return [](const ScenarioStep& step) {
        // Moves the first shipment found that has a cart and then stops; shipments without one are
        // passed over.
        for (ShipmentShutDown* shipment : step.engine.Objects().FindAll<ShipmentShutDown>()) {
            // A path of length 120 puts the cart at 119, which leaves the last stretch to its
            // normal movement.
            if (media::PathFollower* cart = shipment->cart.get()) {
                // Just short of the end, so the van drives in on its own.
                cart->SetPosition(cart->pathLength() - 1.f);
                return;
            }
        }
        step.Fail("no shipment van on its way");
    };
}

// The game's remotely tuned values, as a remote configuration would set them
// mid-run: they are read at the moment of use.
ScenarioAction ParseTune(const std::vector<std::string>& args, std::string& problem) {
    // Values are checked while parsing and written only when the action runs, so a refused line
    // changes nothing.
    if (args.size() != 2) {
        problem = "takes a tuned value's name and its value";
        return {};
    }
    const std::string& name = args[0];
    // The choice of field below treats AdBreakUI as whatever is left over. A new switch has to be
    // added both here and there, or its value would be written to AdBreakUI.
    if (name == "SkipCutSceneOnRV" || name == "EasyMode" || name == "AdBreakUI") {
        auto on = engine::ParseBool(args[1]);
        if (!on) {
            problem = name + " takes true or false";
            return {};
        }
        // Points at a static member, which outlives every action, so the raw pointer can be
        // captured.
        bool* field = name == "SkipCutSceneOnRV" ? &RemoteValues::SkipCutSceneOnRV
                      : name == "EasyMode"       ? &RemoteValues::EasyMode
                                                 : &RemoteValues::AdBreakUI;
        return [field, v = *on](const ScenarioStep&) { *field = v; };
    }
    if (name == "MissionAskTime") {
        auto v = engine::ParseDouble(args[1]);
        // Written as !(v >= 0) rather than v < 0 so that NaN is refused too. Both 0 and 86400 are
        // accepted.
        if (!v || !(*v >= 0) || *v > 86400) {
            problem = "MissionAskTime takes seconds from 0";
            return {};
        }
        return
            [v = static_cast<float>(*v)](const ScenarioStep&) { RemoteValues::MissionAskTime = v; };
    }
    if (name == "GunPickDefaultCash" || name == "GunPickIncreaseCash" ||
        name == "PoliceStarsDecreaseTime") {
        // Parsed as a 64-bit integer to match the fields, so nothing is narrowed when it is
        // stored.
        auto v = engine::ParseInt64(args[1]);
        if (!v) {
            problem = name + " takes a whole number";
            return {};
        }
        // As with the switches, the last name is the fallback: a name added to the condition above
        // needs its own case here.
        std::int64_t* field = name == "GunPickDefaultCash" ? &RemoteValues::GunPickDefaultCash
                              : name == "GunPickIncreaseCash"
                                  ? &RemoteValues::GunPickIncreaseCash
                                  : &RemoteValues::PoliceStarsDecreaseTime;
        return [field, v = *v](const ScenarioStep&) { *field = v; };
    }
    problem = "no tuned value \"" + name + "\"";
    return {};
}

// Each verb joins the word that starts a line, the parser for the words after it and its usage
// text. The usage is separate text, so it must be changed along with the parser.
const app::ScenarioVerb kTune("tune", ParseTune, "tune NAME VALUE");
const app::ScenarioVerb kMission("mission", ParseMission,
                                 "mission accept|reject|continue|double|close");
const app::ScenarioVerb kZone(
    "zone",
    [](const std::vector<std::string>& a, std::string& p) -> ScenarioAction {
        // The empty test must come first, as a[0] does not exist on a bare "zone" line.
        if (a.empty() || (a[0] != "enter" && a[0] != "leave")) {
            p = "takes enter or leave and the name of a trigger object";
            return {};
        }
        // Passes on the words after the first: "zone enter CheckPoint0" becomes true and
        // {"CheckPoint0"}. A bare "zone enter" passes an empty list, which ParseEnter refuses with
        // its own message.
        return ParseEnter(a[0] == "enter", {a.begin() + 1, a.end()}, p);
    },
    "zone enter|leave OBJECT");
const app::ScenarioVerb kCheckpoint("checkpoint", ParseCheckpoint, "checkpoint");
const app::ScenarioVerb kAction("action", ParseAction, "action");
const app::ScenarioVerb kSkip("skip", ParseSkip, "skip free|video");
const app::ScenarioVerb kDial("dial", ParseDial, "dial DIGITS");
const app::ScenarioVerb kPhone("phone", ParsePhone, "phone open|close|tutorial");
const app::ScenarioVerb kOffer("offer", ParseOffer, "offer cash|health|gun watch|coins|decline");
const app::ScenarioVerb kPickup("pickup", ParsePickup, "pickup GUN_PICKUP");
const app::ScenarioVerb kHurt("hurt", ParseDamage, "hurt OBJECT AMOUNT");
const app::ScenarioVerb kVan("van", ParseVan, "van arrive");

}  // namespace

// The verbs above have no other way out of this file's unnamed namespace, so a new one has to be
// listed here to be usable. The list holds copies of the constants.
std::vector<app::ScenarioVerb> app::MissionVerbs() {
    return {kTune, kMission, kZone,  kCheckpoint, kAction, kSkip,
            kDial, kPhone,   kOffer, kPickup,     kHurt,   kVan};
}
