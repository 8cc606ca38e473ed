#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/missions/ActivityManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"
#include "platform/media/ParticleSystem.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/GenericAction.h"
#include "platform/packages/character/GenericActionTrigger.h"  // before GenericAction.h, which needs it whole
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class BGMusicManager;

// The gameplay HUD: coin displays, the fades around every full-screen panel,
// the mission panels, the end of a run (busted, dead, the fail panel), pause,
// tutorial, instructions, the checkpoint counter, the stunt reward and the
// police stars. Panels that stop the game set the time scale and the button
// that closes them restores it.
class UiManager : public engine::Component {
  public:
    static UiManager* Instance();

    engine::Ref<engine::GameObject> TutorialScreen;
    engine::Ref<ui::Text> StuntrewardText;
    std::vector<engine::Ref<ui::Text>> TotalCoinsTexts;
    engine::Ref<engine::GameObject> BustedPanel;
    engine::Ref<engine::GameObject> CheckPointScreen;
    engine::Ref<ui::Text> CheckPointText;
    engine::Ref<engine::GameObject> GetCashAdPanel;
    engine::Ref<packages::Health> PlayerHealthController;
    engine::Ref<engine::GameObject> GetHealthPanel;
    engine::Ref<engine::GameObject> InstructionPanel;
    engine::Ref<engine::GameObject> InstructionPanelTextArea;
    engine::Ref<ui::Text> InstructionText;
    engine::Ref<engine::GameObject> MissionCompletePanel;
    engine::Ref<ui::Text> Rewardtext;
    engine::Ref<engine::GameObject> DoubleRewardBtn;
    engine::Ref<engine::GameObject> Nothanksbtn;
    engine::Ref<engine::GameObject> ContinueBtn;
    engine::Ref<engine::GameObject> MissionFailPanel;
    engine::Ref<ui::Text> FailReasonText;
    engine::Ref<engine::GameObject> AskMissionPanel;
    engine::Ref<engine::GameObject> MissionObjectivePanel;
    engine::Ref<ui::Text> ObjectiveText;
    engine::Ref<ui::Text> MissionName;
    engine::Ref<engine::GameObject> PickGunAdPanel;
    engine::Ref<ui::Text> PickGunCoinsText;
    std::vector<engine::Ref<engine::GameObject>> PoliceStars;
    media::AudioClipRef FailSound;
    media::AudioClipRef CompelteSound;
    engine::Ref<engine::GameObject> DeadPanel;
    engine::Ref<engine::GameObject> LevelFailPanel;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<ui::CanvasGroup> Controls;
    engine::Ref<ui::CanvasGroup> HudGroup;
    engine::Ref<ui::Button> ActionButton;
    engine::Ref<BGMusicManager> m_BgMusicManager;
    std::int32_t CurrentMissionReward = 0;
    std::int32_t CashValue = 0;
    engine::Ref<engine::GameObject> CashCollectable;
    engine::Ref<engine::GameObject> CollectableObject;
    std::int32_t TotalCheckPintNum = 0;
    MissionOffer CurrentActivity;
    std::int32_t ActivityIndex = 0;
    bool isOn = true;

    void UpdateTotalCoins();
    void Focus(bool Status);
    void AskForMission(MissionOffer CurrentMission, std::int32_t MissionIndex);
    void AcceptMission();
    void ContinueFromObjectivePanel();
    void RejectMission();
    void MissionComplete(std::int32_t reward);
    void DoubleMissionCompleteRewardCoins();
    void DoubleReward();
    void OffCompletePanel();
    void MissionFailed(const std::string& FailReason);
    void OffFailPanel();
    void CaughtPlayer();
    void LevelFailed();
    void Pause();
    void Resume();
    void Restart();
    void Home();
    void RateUs();
    void GiveStuntReward(std::int32_t Cash);
    void ShowTutorial();
    void CloseTutorialPanel();
    void GiveInstruction(const std::string& msg);
    void OnOffInstructions();
    void EndInstructions();
    void EnableCheckPointsScreen(bool Status, std::int32_t totalCheckPointsNumber);
    void checkPointCollected(std::int32_t CollectedNumbers);
    void ActivePoliceStars(std::int32_t Count);
    void ButtonClickSound();

    // ---- pickup offers and coin spending (UiManagerOffers.cpp)
    engine::Ref<media::ParticleSystem> CashPickUpParticles;
    engine::Ref<media::ParticleSystem> AddHealthParticles;
    // The player's generic action: it knows the gun pickup he stands in.
    engine::Ref<packages::GenericAction> Genericaction;
    void CashPickUp(std::int32_t value, bool WithAd, engine::GameObject* Collectable);
    void addCash(engine::GameObject* Colectable);
    void GetCashwithAD();
    void AvoidGetCash();
    void CloseGetcashPanel();
    void EnableGetHealthPanel(engine::GameObject* collectableObject);
    void GethealthWithAd();
    void GethealthWithCoins();
    void AvoidGetHealth();
    void OffGetHealthPanel();
    void CollectHealth();
    void PickGunTrigger();
    void WatchadToGetGun();
    void PickGunWithCoins();
    void AvoidWatchAdToGetGun();
    void OnOffPickGunAddPanel(bool status);
    void PickGun();
    // A remote price (or rise) in coins, cut to 32 bits: 2^32 + 100 is 100.
    static std::int32_t GunPriceFromRemote(std::int64_t value);

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    static inline engine::Ref<UiManager> instance;
    engine::Routine ShowfailPanel();
    engine::Routine PauseAds();
    engine::Routine StuntReward();
    void EndOfRun(const char* reason, int code, engine::GameObject* panel);
    void PlayButton();
    void PlayLoud(const media::AudioClipRef& clip);
    void LoadThroughLoadingScreen(const std::string& scene);
    // A panel's hold on the time scale, taken when it opens and given back
    // when it closes.
    static void HoldScale(const engine::Ref<engine::GameObject>& panel, float scale);
    static void ReleaseScale(const engine::Ref<engine::GameObject>& panel);

    tween::Tween controlsFade_;
    tween::Tween hudFade_;
};
