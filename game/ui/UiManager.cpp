/*
 * Turns game events into HUD panels, sounds, coins and ad requests. Missions, pickups,
 * checkpoints, the phone and the police raise signals that OnCreate connects to the methods here,
 * while methods such as Pause, Resume and AcceptMission answer the player's choices. A panel that
 * slows or stops the game holds the time scale under its own object, and closing it has to release
 * that same object. Focus fades the play controls out while something else has the screen and back
 * in afterwards. The ad facade and the mission manager may be absent, and callers test for that.
 */
#include "game/ui/UiManager.h"

#include <string>
#include <utility>

#include "game/AddsCalling.h"
#include "game/BGMusicManager.h"
#include "game/GameData.h"
#include "game/Loading.h"
#include "game/RemoteValues.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/ButtonAssignEvent.h"
#include "game/missions/CashPickUp.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/QuickTimeRampEvent.h"
#include "game/missions/TaskManager.h"
#include "game/missions/TimelineManager.h"
#include "game/ui/MobileManager.h"
#include "game/world/PoliceManager.h"
#include "game/world/PoliceVehicleCatchManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/tween/Factories.h"
#include "platform/tween/TweenAnimation.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"

using engine::Log;

namespace {

// Scene references may be empty; such an object is skipped, so callers can switch panels without
// testing them.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->SetActive(on);
}

// A prefix and a number; appended rather than added, which some optimisers
// misread as an overlapping copy.
std::string Prefixed(const char* prefix, long long number) {
    std::string out(prefix);
    out.append(std::to_string(number));
    return out;
}

void SetText(const engine::Ref<ui::Text>& text, std::string value) {
    if (ui::Text* t = text.get()) t->SetText(std::move(value));
}

}  // namespace

// The panel is the key of the hold, so ReleaseScale has to be given the same panel to end it.
void UiManager::HoldScale(const engine::Ref<engine::GameObject>& panel, float scale) {
    engine::TimeScaleHolds::Current().Hold(panel.get(), scale);
}

void UiManager::ReleaseScale(const engine::Ref<engine::GameObject>& panel) {
    engine::TimeScaleHolds::Current().Release(panel.get());
}

UiManager* UiManager::Instance() {
    return engine::FindInstance(instance);
}

// The wired facade is preferred and the shared instance is the fallback. Null is a normal result
// that callers test for.
AddsCalling* UiManager::Ads() const {
    if (AddsCalling* wired = links.ads.get()) return wired;
    return AddsCalling::Instance();
}

// Same order as Ads: the wired manager, then the shared one, then null.
ActivityManager* UiManager::Missions() const {
    if (ActivityManager* wired = links.missions.get()) return wired;
    return ActivityManager::Instance();
}

// What the missions and the police raise for the HUD: of several HUDs only
// the registered one answers, the one the look-up reaches.
void UiManager::OnCreate() {
    // Claimed before the connections below, which use this slot to decide whether this HUD
    // answers.
    engine::ClaimInstance(instance, this);
    using Offered = ActivityManager::MissionOffered;
    engine::ConnectWhileRegistered<Offered>(instance, *this, [this](const Offered& e) {
        // Written back into the event so that its raiser can tell a HUD took it. The paid,
        // reported and button fields further down are replies of the same kind.
        e.asked = true;
        AskForMission(e.offer, e.position);
    });
    engine::ConnectWhileRegistered<Activity::Completed>(
        instance, *this, [this](const auto& e) { MissionComplete(e.RewardCash); });
    engine::ConnectWhileRegistered<Activity::Failed>(
        instance, *this, [this](const auto& e) { MissionFailed(e.FailReason); });
    engine::ConnectWhileRegistered<TaskManager::InstructionGiven>(
        instance, *this, [this](const auto& e) { GiveInstruction(e.Msg); });
    engine::ConnectWhileRegistered<CashPickUp::PickedUp>(
        instance, *this, [this](const auto& e) { CashPickUp(e.value, e.WithAd, &e.Collectable); });
    engine::ConnectWhileRegistered<CheckPoints::CourseShown>(
        instance, *this,
        [this](const auto& e) { EnableCheckPointsScreen(e.Status, e.totalCheckPointsNumber); });
    engine::ConnectWhileRegistered<CheckPoints::PointCollected>(
        instance, *this, [this](const auto& e) { checkPointCollected(e.CollectedNumbers); });
    engine::ConnectWhileRegistered<QuickTimeRampEvent::JumpStarted>(
        instance, *this, [this](const auto&) { Focus(true); });
    using Landed = QuickTimeRampEvent::JumpLanded;
    engine::ConnectWhileRegistered<Landed>(instance, *this, [this](const Landed& e) {
        e.paid = true;
        Focus(false);
        GiveStuntReward(e.RewardCash);
    });
    engine::ConnectWhileRegistered<QZ::TimelineManager::CutsceneShown>(
        instance, *this, [this](const auto& e) { Focus(e.Status); });
    engine::ConnectWhileRegistered<MobileManager::PanelShown>(
        instance, *this, [this](const auto& e) { Focus(e.Status); });
    using Wanted = ButtonAssignEvent::ActionButtonWanted;
    engine::ConnectWhileRegistered<Wanted>(
        instance, *this, [this](const Wanted& e) { e.button = screen.ActionButton; });
    // Levels count from 1 and star positions from 0: level 3 lights positions 0 to 2, and level 0
    // arrives as -1, which clears all stars.
    engine::ConnectWhileRegistered<PoliceManager::StarsChanged>(
        instance, *this, [this](const auto& e) { ActivePoliceStars(e.level - 1); });
    // The busted slider reports to the HUD on its own object, registered or not.
    using Caught = PoliceVehicleCatchManager::PlayerCaught;
    gameObject().engine().Service<engine::Signals>().Connect<Caught>(
        *this, [this](const Caught& e) {
            if (e.where.GetComponent<UiManager>() != this) return;
            e.reported = true;
            CaughtPlayer();
        });
}

void UiManager::OnStart() {
    GameData::GunPickCoinAmmount = GunPriceFromRemote(RemoteValues::GunPickDefaultCash);
    // Fetched once; before this point, or in a game without a music manager, PlayButton and
    // PlayLoud do nothing.
    m_BgMusicManager = BGMusicManager::Instance.get();
    UpdateTotalCoins();
}

void UiManager::PlayButton() {
    if (BGMusicManager* music = m_BgMusicManager.get()) music->PlayButtonSound();
}

void UiManager::PlayLoud(const media::AudioClipRef& clip) {
    if (BGMusicManager* music = m_BgMusicManager.get()) music->PlaySingleSoundLoudSfx(clip, 1.f);
}

void UiManager::UpdateTotalCoins() {
    std::string target = Prefixed("$", GameData::PlayerCoins());
    for (auto& ref : screen.TotalCoinsTexts) {
        // SetUpdate(true) keeps the number moving while a panel holds game time, as on the
        // mission-complete screen, where the scale is 1e-6.
        if (ui::Text* text = ref.get()) tween::TextTo(text, target, 0.25f, true).SetUpdate(true);
    }
}

// True hides the play controls and false shows them: the argument says whether something else,
// such as a panel or a cutscene, has the player's attention.
void UiManager::Focus(bool Status) {
    // A quick hide-then-show would otherwise let the hiding tween finish last
    // and switch the controls off under a visible HUD.
    controlsFade_.Kill();
    hudFade_.Kill();
    ui::CanvasGroup* controls = screen.Controls.get();
    ui::CanvasGroup* hud = screen.HudGroup.get();
    if (Status) {
        if (controls) {
            engine::Ref<ui::CanvasGroup> ref = controls;
            // The controls object is switched off after its fade-out and switched on as its
            // fade-in starts, so both fades can be seen. The hud group is only faded; its object
            // is not switched here.
            controlsFade_ = tween::Fade(controls, 0.f, 0.5f).SetUpdate(true).OnComplete([ref] {
                if (ui::CanvasGroup* c = ref.get()) c->gameObject().SetActive(false);
            });
        }
        if (hud) hudFade_ = tween::Fade(hud, 0.f, 0.5f).SetUpdate(true);
    } else {
        if (controls) {
            engine::Ref<ui::CanvasGroup> ref = controls;
            controlsFade_ = tween::Fade(controls, 1.f, 0.5f).SetUpdate(true).OnStart([ref] {
                if (ui::CanvasGroup* c = ref.get()) c->gameObject().SetActive(true);
            });
        }
        if (hud) hudFade_ = tween::Fade(hud, 1.f, 0.5f).SetUpdate(true);
    }
}

// Stores the offer for the answer that follows: AcceptMission reads its texts and index, and
// ContinueFromObjectivePanel its callback. A new offer replaces one still waiting.
void UiManager::AskForMission(MissionOffer CurrentMission, std::int32_t MissionIndex) {
    missionPanels.ActivityIndex = MissionIndex;
    missionPanels.CurrentActivity = std::move(CurrentMission);
    Show(missionPanels.AskMissionPanel, true);
}

// Swaps the offer panel for the objective panel and logs the level start. OnObjectiveAccept does
// not run yet; that waits for ContinueFromObjectivePanel, which also lifts the hold taken here.
void UiManager::AcceptMission() {
    PlayButton();
    Show(missionPanels.AskMissionPanel, false);
    if (ui::Text* text = missionPanels.ObjectiveText.get()) {
        tween::TextTo(text, missionPanels.CurrentActivity.LevelObjective, 2.f, false)
            .SetUpdate(true);
    }
    Show(missionPanels.CurrentActivity.object, true);
    SetText(missionPanels.MissionName, missionPanels.CurrentActivity.LevelName);
    Show(missionPanels.MissionObjectivePanel, true);
    // Nearly stopped, not zero: ten real seconds on this panel pass as 0.0001 game seconds.
    HoldScale(missionPanels.MissionObjectivePanel, 1e-5f);
    Focus(true);
    if (Tallyra* sdk = Tallyra::Instance()) {
        sdk->logLevelProgression(FirebaseManager::LevelStatus::LevelStart,
                                 FirebaseManager::LevelType::Classic, missionPanels.ActivityIndex,
                                 FirebaseManager::LevelFailReason::NotApplicable);
    }
}

void UiManager::ContinueFromObjectivePanel() {
    PlayButton();
    Show(missionPanels.MissionObjectivePanel, false);
    ReleaseScale(missionPanels.MissionObjectivePanel);
    Focus(false);
    Show(missionPanels.CurrentActivity.object, true);
    // Tested because calling an empty std::function throws; a mission without a callback simply
    // goes on.
    if (missionPanels.CurrentActivity.OnObjectiveAccept)
        missionPanels.CurrentActivity.OnObjectiveAccept();
}

void UiManager::RejectMission() {
    PlayButton();
    Show(missionPanels.AskMissionPanel, false);
    if (ActivityManager* missions = Missions()) {
        // Recorded before Start_Activity makes the next offer, so that the entry concerns the
        // mission just turned down.
        if (Activity* offered = missions->CurrentActivity.get()) missions->RecordRejected(*offered);
        missions->Start_Activity();
    } else {
        Log::Debug("UiManager: no mission manager to offer the next mission");
    }
}

// Pays the reward at once instead of when the panel closes; doubling later adds the same amount
// again. A reward of 500 adds 500 here and another 500 in DoubleReward, where the text then reads
// $1000.
void UiManager::MissionComplete(std::int32_t reward) {
    PlayLoud(sounds.CompelteSound);
    HoldScale(missionPanels.MissionCompletePanel, 1e-6f);
    // The panel opens with the refusal button in place of the continue button; DoubleReward swaps
    // the two.
    Show(missionPanels.ContinueBtn, false);
    Show(missionPanels.Nothanksbtn, true);
    missionPanels.CurrentMissionReward = reward;
    SetText(missionPanels.Rewardtext, std::to_string(reward));
    Show(missionPanels.DoubleRewardBtn, true);
    GameData::AddPlayerCoins(reward);
    UpdateTotalCoins();
    Show(missionPanels.MissionCompletePanel, true);
    Focus(true);
    EndInstructions();
}

void UiManager::DoubleMissionCompleteRewardCoins() {
    AddsCalling* ads = Ads();
    if (!ads) {
        Log::Debug("UiManager: no ad facade for the doubled reward");
        return;
    }
    // The video ends after this call has returned, so the callbacks test a reference instead of
    // using this object directly. If the video fails, the panel closes and the single reward,
    // already paid, is kept.
    engine::Ref<UiManager> self(this);
    ads->ShowRewardedVideoAd(
        Tallyra::Placeholders::Reward, "Double_TaskReward",
        [self] {
            if (UiManager* ui = self.get()) ui->DoubleReward();
        },
        [self] {
            if (UiManager* ui = self.get()) ui->OffCompletePanel();
        });
}

void UiManager::DoubleReward() {
    // The button goes as the extra coins are paid, so the panel no longer offers a doubling.
    Show(missionPanels.DoubleRewardBtn, false);
    GameData::AddPlayerCoins(missionPanels.CurrentMissionReward);
    // The 2LL makes the product a long long; a reward of 1,100,000,000 doubled would not fit in 32
    // bits.
    SetText(missionPanels.Rewardtext, Prefixed("$", 2LL * missionPanels.CurrentMissionReward));
    UpdateTotalCoins();
    Show(missionPanels.ContinueBtn, true);
    Show(missionPanels.Nothanksbtn, false);
}

void UiManager::OffCompletePanel() {
    UpdateTotalCoins();
    // Ends the hold from MissionComplete; without this the game would go on at a millionth of its
    // speed after the panel had gone.
    ReleaseScale(missionPanels.MissionCompletePanel);
    EndInstructions();
    Focus(false);
    Show(missionPanels.MissionCompletePanel, false);
    if (ActivityManager* missions = Missions()) {
        if (Activity* mission = missions->CurrentActivity.get())
            mission->gameObject().SetActive(false);
    }
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::LevelComplete, "LevelComplete_Okay_Btn", {});
    }
}

// Unlike MissionComplete, this takes no time hold, so the game runs on behind the panel and
// OffFailPanel has nothing to release.
void UiManager::MissionFailed(const std::string& FailReason) {
    SetText(missionPanels.FailReasonText, FailReason);
    Focus(true);
    Show(missionPanels.MissionFailPanel, true);
    PlayLoud(sounds.FailSound);
    EndInstructions();
}

void UiManager::OffFailPanel() {
    EndInstructions();
    Focus(false);
    Show(missionPanels.MissionFailPanel, false);
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::LevelFailed, "LevelFail_Okay_Btn", {});
    }
}

// Common end for an arrest (code 2) and a death (code 1). A running mission is failed first, with
// true as the last argument to skip its own failure panel, because the given panel and then the
// fail panel take its place. A null panel is skipped.
void UiManager::EndOfRun(const char* reason, int code, engine::GameObject* panel) {
    ActivityManager* missions = Missions();
    if (missions && missions->IsInMission) missions->CurrentActivityFailed(reason, code, true);
    Focus(true);
    if (panel) panel->SetActive(true);
    PlayLoud(sounds.FailSound);
    // The fail panel follows by itself 2.25 seconds later, which leaves the busted or dead panel
    // on screen first.
    StartRoutine(ShowfailPanel());
    EndInstructions();
}

void UiManager::CaughtPlayer() {
    Log::Debug("UiManager: busted");
    EndOfRun("Busted", 2, runEnd.BustedPanel.get());
}

void UiManager::LevelFailed() {
    Log::Debug("UiManager: player dead");
    EndOfRun("You Are Out Of Health", 1, runEnd.DeadPanel.get());
}

engine::Routine UiManager::ShowfailPanel() {
    // Counts real time, so the delay stays the same whatever holds the game's time scale.
    co_await engine::WaitRealSeconds{2.25};
    // No method here releases this panel's hold; it ends with LeaveScene when the player restarts
    // or goes home.
    HoldScale(runEnd.LevelFailPanel, 0.f);
    Show(runEnd.LevelFailPanel, true);
    if (AddsCalling* ads = Ads()) {
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Fail_Panel_Inter", {});
    }
}

void UiManager::Pause() {
    PlayButton();
    Focus(true);
    HoldScale(playPanels.PausePanel, 1e-4f);
    Show(playPanels.PausePanel, true);
    StartRoutine(PauseAds());
}

engine::Routine UiManager::PauseAds() {
    // Real time is needed here: the pause hold runs the game at 1e-4, so one game second would
    // take 10,000 real ones.
    co_await engine::WaitRealSeconds{1.0};
    if (AddsCalling* ads = Ads()) {
        ads->ShowBigBanner("Pause_Panel_BB");
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "Pause_Panel_Inter", {});
    }
}

void UiManager::Resume() {
    ReleaseScale(playPanels.PausePanel);
    Focus(false);
    Show(playPanels.PausePanel, false);
    PlayButton();
    if (AddsCalling* ads = Ads()) ads->HideBigBanner();
}

// Restart and Home both leave through here.
void UiManager::LoadThroughLoadingScreen(const std::string& scene) {
    // The next scene starts at full speed, whatever this one had open.
    engine::TimeScaleHolds::Current().LeaveScene();
    PlayButton();
    if (AddsCalling* ads = Ads()) ads->HideBigBanner();
    if (Loading* loading = Loading::Instance()) {
        loading->LoadScene(scene);
    } else {
        Log::Debug("UiManager: no loading screen to load " + scene);
    }
}

void UiManager::Restart() {
    LoadThroughLoadingScreen("GamePlay");
}

void UiManager::Home() {
    LoadThroughLoadingScreen("MainMenu");
}

void UiManager::RateUs() {
    PlayButton();
    engine::Engine::Current().app().OpenURL("");
}

// The coins are credited at once, but the total on the HUD changes only when StuntReward takes the
// message down, 2.5 game seconds later.
void UiManager::GiveStuntReward(std::int32_t Cash) {
    SetText(screen.StuntrewardText, Prefixed("STUNT REWARD:   +$", Cash));
    GameData::AddPlayerCoins(Cash);
    StartRoutine(StuntReward());
}

engine::Routine UiManager::StuntReward() {
    ui::Text* text = screen.StuntrewardText.get();
    if (text) text->gameObject().SetActive(true);
    co_await engine::WaitSeconds{2.5};
    // Read again instead of reusing the pointer from before the wait, because the text may have
    // been destroyed in between.
    if (ui::Text* t = screen.StuntrewardText.get()) t->gameObject().SetActive(false);
    UpdateTotalCoins();
}

void UiManager::ShowTutorial() {
    if (engine::Prefs::HasKey("TutorialShown")) return;
    Show(playPanels.TutorialScreen, true);
    // Written as the screen opens, so a player who quits in the middle does not see it again. The
    // phone's tutorial differs: its key is written on completion.
    engine::Prefs::SetInt("TutorialShown", 1);
    HoldScale(playPanels.TutorialScreen, 0.f);
}

void UiManager::CloseTutorialPanel() {
    // Pairs with the hold in ShowTutorial, which stops the game completely.
    ReleaseScale(playPanels.TutorialScreen);
    Show(playPanels.TutorialScreen, false);
}

void UiManager::GiveInstruction(const std::string& msg) {
    SetText(instructions.InstructionText, msg);
    // Tracks whether the text area is unfolded; set here so that the next OnOffInstructions folds
    // it away, whatever its state was before this message.
    instructions.isOn = true;
    Show(instructions.InstructionPanel, true);
    Show(instructions.InstructionPanelTextArea, true);
}

// Folds or unfolds only the text area; the panel around it stays as it is.
void UiManager::OnOffInstructions() {
    Show(instructions.InstructionPanelTextArea, !instructions.isOn);
    instructions.isOn = !instructions.isOn;
}

void UiManager::EndInstructions() {
    // Hides the whole panel and leaves isOn alone, since the next GiveInstruction sets it anyway.
    Show(instructions.InstructionPanel, false);
}

// Keeps the total because checkPointCollected receives only the collected count. With 12 points
// the text starts at 0/12 and reads 3/12 after the third, so this has to come before the first
// collection.
void UiManager::EnableCheckPointsScreen(bool Status, std::int32_t totalCheckPointsNumber) {
    checkPoints.TotalCheckPintNum = totalCheckPointsNumber;
    SetText(checkPoints.CheckPointText, Prefixed("0/", totalCheckPointsNumber));
    Show(checkPoints.CheckPointScreen, Status);
}

void UiManager::checkPointCollected(std::int32_t CollectedNumbers) {
    SetText(checkPoints.CheckPointText,
            std::to_string(CollectedNumbers) + "/" + std::to_string(checkPoints.TotalCheckPintNum));
}

// Count is the position of the last star to light, not the number of stars. All stars go off
// first, so a falling level needs no case of its own.
void UiManager::ActivePoliceStars(std::int32_t Count) {
    for (auto& star : screen.PoliceStars) Show(star, false);
    if (Count < 0) return;
    int last = static_cast<int>(Count);
    if (last >= static_cast<int>(screen.PoliceStars.size())) {
        Log::Debug("UiManager: " + std::to_string(Count + 1) +
                   " police stars asked for, the HUD has " +
                   std::to_string(screen.PoliceStars.size()));
        // Limits the loop to the stars that exist: with five stars, a Count of 6 logs 7 asked for
        // and lights all five. An empty list gives -1, and the loop does not run.
        last = static_cast<int>(screen.PoliceStars.size()) - 1;
    }
    for (int i = 0; i <= last; ++i) {
        engine::GameObject* star = screen.PoliceStars[static_cast<std::size_t>(i)].get();
        if (!star) continue;
        star->SetActive(true);
        // Every lit star restarts its animation on each change of level, including those that were
        // already lit.
        if (auto* animation = star->GetComponent<tween::TweenAnimation>()) animation->DORestart();
    }
}

void UiManager::ButtonClickSound() {
    PlayButton();
}
