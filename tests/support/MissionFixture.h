/*
 * Builds a small scene in the constructor, then lets a test drive it and read back what happened.
 * Ad requests land in `ads`, mission starts in `inIts`, and panel visibility and log lines are
 * queried through the helpers. Missions are not part of the initial scene: a test adds them with
 * BuildMissions, and remote values with ServeRemote. Names tie the parts together, since Shown
 * finds a HUD object by the string it was created with.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/Tallyra.h"
#include "support/EngineTest.h"
#include "support/ScriptedAds.h"

// A gameplay scene cut down to what the missions touch: the SDK object (its
// settings only, so progression reports reach its log), the HUD with its
// panels, the countdown, and a scripted ad facade whose requests a test
// answers itself (RemoveAds takes it out of the scene).
class MissionTest : public EngineTest {
  protected:
    // What remote configuration serves, fetched, activated and read by the
    // game's reader as the SDK does it.
    void ServeRemote(
        const std::vector<std::pair<std::string, vendors::firebase::Variant>>& values) {
        auto& remote = vendors::firebase::RemoteConfig::DefaultInstance();
        vendors::firebase::DefaultsMap defaults;
        RemoteValues::setFirebaseRemoteDefaults(defaults);
        remote.SetDefaultsAsync(defaults);
        // The instance is shared, not owned by the fixture, so values served earlier are dropped
        // first. Each call therefore replaces the served set instead of adding to it.
        remote.ClearServerValues();
        for (auto& [key, value] : values) remote.SetServerValue(key, value);
        remote.fetchReply = vendors::firebase::Reply::AtOnce();
        remote.FetchAsync(0);
        // Frames run between the fetch and the activation, and again before the values are read,
        // so that each asynchronous step can finish before the next one relies on it.
        StepFrames(2);
        remote.ActivateAsync();
        StepFrames(2);
        RemoteValues::fetchFirebaseRemoveValues();
    }

    using AdRequest = ScriptedAds::Request;

    MissionTest() {
        eng->Objects().BeginBuild();
        adsObject = eng->CreateObject("Ads");
        // The handler takes the request over whole, callbacks included, so nothing completes or
        // fails until the test runs a callback from `ads`.
        adsObject->AddComponent<ScriptedAds>()->heard = [this](AdRequest request) {
            ads.push_back(std::move(request));
        };
        engine::GameObject* sdkObject = eng->CreateObject("Tallyra");
        auto* sdk = sdkObject->AddComponent<Tallyra>();
        sdk->SetEnabled(false);  // settings only; no start-up sequence
        BuildHud();
        countdownObject = eng->CreateObject("TimeCountDownManager");
        countdown = countdownObject->AddComponent<TimeCountDownManager>();
        countdown->timerText = eng->CreateObject("TimerText")->AddComponent<ui::Text>();
        countdown->CountDownPanel = eng->CreateObject("CountDownPanel");
        countdown->CountDownPanel->SetActive(false);
        eng->Objects().EndBuild();
    }

    // The scene goes before the requests its facade keeps for the test.
    ~MissionTest() override { eng.reset(); }

    // The scene without an ad facade from the next frame on.
    void RemoveAds() {
        // Only the scene object goes. Requests already recorded in `ads` stay there.
        eng->Objects().Destroy(adsObject);
        StepFrames(1);
    }

    // Starts hidden, so Shown(name) turns true only after something activates the object.
    // hudObject must already be set, as it is the parent.
    engine::GameObject* Panel(const char* name) {
        engine::GameObject* o = eng->CreateObject(name, hudObject);
        o->SetActive(false);
        return o;
    }
    // Unlike Panel, leaves the object active and returns the component, so a text that must start
    // hidden is switched off through gameObject().
    ui::Text* TextOf(const char* name) {
        return eng->CreateObject(name, hudObject)->AddComponent<ui::Text>();
    }

    // Runs inside the constructor's BeginBuild/EndBuild pair. hudObject is assigned first because
    // Panel and TextOf attach their objects to it.
    void BuildHud() {
        hudObject = eng->CreateObject("HUD");
        hud = hudObject->AddComponent<UiManager>();
        hud->missionPanels.AskMissionPanel = Panel("AskMissionPanel");
        hud->missionPanels.MissionObjectivePanel = Panel("MissionObjectivePanel");
        hud->missionPanels.MissionCompletePanel = Panel("MissionCompletePanel");
        hud->missionPanels.MissionFailPanel = Panel("MissionFailPanel");
        // The buttons here are bare objects made by Panel, so Shown works on them as it does on
        // panels.
        hud->missionPanels.DoubleRewardBtn = Panel("DoubleRewardBtn");
        hud->missionPanels.Nothanksbtn = Panel("Nothanksbtn");
        hud->missionPanels.ContinueBtn = Panel("ContinueBtn");
        hud->runEnd.BustedPanel = Panel("BustedPanel");
        hud->runEnd.DeadPanel = Panel("DeadPanel");
        hud->runEnd.LevelFailPanel = Panel("LevelFailPanel");
        hud->instructions.InstructionPanel = Panel("InstructionPanel");
        hud->instructions.InstructionPanelTextArea = Panel("InstructionPanelTextArea");
        hud->checkPoints.CheckPointScreen = Panel("CheckPointScreen");
        hud->cashOffer.GetCashAdPanel = Panel("GetCashAdPanel");
        hud->healthOffer.GetHealthPanel = Panel("GetHealthPanel");
        hud->gunOffer.PickGunAdPanel = Panel("PickGunAdPanel");
        hud->missionPanels.FailReasonText = TextOf("FailReasonText");
        hud->missionPanels.Rewardtext = TextOf("Rewardtext");
        hud->missionPanels.ObjectiveText = TextOf("ObjectiveText");
        hud->missionPanels.MissionName = TextOf("MissionName");
        hud->instructions.InstructionText = TextOf("InstructionText");
        hud->checkPoints.CheckPointText = TextOf("CheckPointText");
        hud->screen.StuntrewardText = TextOf("StuntrewardText");
        hud->screen.StuntrewardText->gameObject().SetActive(false);
        hud->gunOffer.PickGunCoinsText = TextOf("PickGunCoinsText");
        hud->screen.TotalCoinsTexts.push_back(TextOf("Coins"));
        controls = eng->CreateObject("Controls", hudObject)->AddComponent<ui::CanvasGroup>();
        hud->screen.Controls = controls;
        hud->screen.HudGroup =
            eng->CreateObject("HudGroup", hudObject)->AddComponent<ui::CanvasGroup>();
        hud->screen.ActionButton =
            eng->CreateObject("ActionButton", hudObject)->AddComponent<ui::Button>();
        hud->screen.ActionButton->gameObject().SetActive(false);
    }

    // A manager with `count` missions, rewards 100, 200, ...; Index = position.
    ActivityManager* BuildMissions(int count) {
        // With a count of 3 the rewards are 100, 200 and 300, and the names run from "Mission 0"
        // to "Mission 2". A count of zero adds no missions.
        eng->Objects().BeginBuild();
        engine::GameObject* root = eng->CreateObject("ActivityManager");
        missions = root->AddComponent<ActivityManager>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* o = eng->CreateObject("Mission" + std::to_string(i));
            auto* a = o->AddComponent<Activity>();
            a->RewardCash = 100 * (i + 1);
            a->LevelName = "Mission " + std::to_string(i);
            a->LevelObjective = "Do thing " + std::to_string(i);
            // `i` is captured by value, so each mission reports its own position. Starting 0, 2
            // and 0 again leaves {0, 2, 0} in inIts.
            a->In_It.Add([this, i] { inIts.push_back(i); });
            missions->Activites.push_back({i, a});
        }
        eng->Objects().EndBuild();
        return missions;
    }

    // False for a hidden object and also for a name that is not found, so a misspelled name reads
    // as hidden.
    bool Shown(const char* panel) const {
        engine::GameObject* o = hudObject->transform().Find(panel);
        return o && o->activeSelf();
    }
    std::string Progression(const std::string& rest) const {
        return "Tallyra: ProgressionEvent::" + rest;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one. It matches
    // substrings, so "Mission 1" also counts lines about "Mission 10".
    int LinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& t : log.Texts()) n += t.find(part) != std::string::npos;
        return n;
    }
    // Null before the first request. The pointer goes into the vector, so a later request may
    // invalidate it; fetch it again after each one.
    const AdRequest* LastAd() const { return ads.empty() ? nullptr : &ads.back(); }

    engine::GameObject* adsObject = nullptr;
    std::vector<AdRequest> ads;
    engine::GameObject* hudObject = nullptr;
    UiManager* hud = nullptr;
    ui::CanvasGroup* controls = nullptr;
    engine::GameObject* countdownObject = nullptr;
    TimeCountDownManager* countdown = nullptr;
    // Null until BuildMissions runs; a second call points it at the newer manager.
    ActivityManager* missions = nullptr;
    std::vector<int> inIts;
};
