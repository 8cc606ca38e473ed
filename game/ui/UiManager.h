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

class AddsCalling;
class BGMusicManager;

// The gameplay HUD: coin displays, the fades around every full-screen panel,
// the mission panels, the end of a run (busted, dead, the fail panel), pause,
// tutorial, instructions, the checkpoint counter, the stunt reward and the
// police stars. Panels that stop the game set the time scale and the button
// that closes them restores it.
class UiManager : public engine::Component {
  public:
    static UiManager* Instance();

    // What shows over play: the coin displays, the two groups that fade
    // around every full-screen panel, the action button, the police stars
    // and the stunt reward line.
    struct Screen {
        std::vector<engine::Ref<ui::Text>> TotalCoinsTexts;
        engine::Ref<ui::CanvasGroup> Controls;
        engine::Ref<ui::CanvasGroup> HudGroup;
        engine::Ref<ui::Button> ActionButton;
        std::vector<engine::Ref<engine::GameObject>> PoliceStars;
        engine::Ref<ui::Text> StuntrewardText;
    };
    // The checkpoint course's counter.
    struct CheckPointCounter {
        engine::Ref<engine::GameObject> CheckPointScreen;
        engine::Ref<ui::Text> CheckPointText;
        std::int32_t TotalCheckPintNum = 0;
    };
    // A mission step's instruction box; isOn is whether its text shows.
    struct InstructionBox {
        engine::Ref<engine::GameObject> InstructionPanel;
        engine::Ref<engine::GameObject> InstructionPanelTextArea;
        engine::Ref<ui::Text> InstructionText;
        bool isOn = true;
    };
    // The offer, the objective, the complete and the failed panels, and the
    // mission they show.
    struct MissionPanels {
        engine::Ref<engine::GameObject> AskMissionPanel;
        engine::Ref<engine::GameObject> MissionObjectivePanel;
        engine::Ref<ui::Text> ObjectiveText;
        engine::Ref<ui::Text> MissionName;
        engine::Ref<engine::GameObject> MissionCompletePanel;
        engine::Ref<ui::Text> Rewardtext;
        engine::Ref<engine::GameObject> DoubleRewardBtn;
        engine::Ref<engine::GameObject> Nothanksbtn;
        engine::Ref<engine::GameObject> ContinueBtn;
        engine::Ref<engine::GameObject> MissionFailPanel;
        engine::Ref<ui::Text> FailReasonText;
        std::int32_t CurrentMissionReward = 0;
        MissionOffer CurrentActivity;
        std::int32_t ActivityIndex = 0;
    };
    // The end of a run: busted or dead, then the fail panel.
    struct RunEndPanels {
        engine::Ref<engine::GameObject> BustedPanel;
        engine::Ref<engine::GameObject> DeadPanel;
        engine::Ref<engine::GameObject> LevelFailPanel;
    };
    // The first start's tutorial and the pause menu.
    struct PlayPanels {
        engine::Ref<engine::GameObject> TutorialScreen;
        engine::Ref<engine::GameObject> PausePanel;
    };
    struct Sounds {
        media::AudioClipRef FailSound;
        media::AudioClipRef CompelteSound;
    };
    // The pickup offers (UiManagerOffers.cpp), each with the pickup it is
    // offering.
    struct CashOffer {
        engine::Ref<engine::GameObject> GetCashAdPanel;
        engine::Ref<media::ParticleSystem> CashPickUpParticles;
        std::int32_t CashValue = 0;
        engine::Ref<engine::GameObject> CashCollectable;
    };
    struct HealthOffer {
        engine::Ref<engine::GameObject> GetHealthPanel;
        engine::Ref<packages::Health> PlayerHealthController;
        engine::Ref<media::ParticleSystem> AddHealthParticles;
        engine::Ref<engine::GameObject> CollectableObject;
    };
    struct GunOffer {
        engine::Ref<engine::GameObject> PickGunAdPanel;
        engine::Ref<ui::Text> PickGunCoinsText;
        // The player's generic action: it knows the gun pickup he stands in.
        engine::Ref<packages::GenericAction> Genericaction;
    };

    // What the HUD asks to act, wired by the scene that builds it; one left
    // unwired (or gone) is found through its own look-up when needed.
    struct Links {
        engine::Ref<AddsCalling> ads;
        engine::Ref<ActivityManager> missions;
    };

    // Filled by the scene that builds the HUD.
    Links links;
    Screen screen;
    CheckPointCounter checkPoints;
    InstructionBox instructions;
    MissionPanels missionPanels;
    RunEndPanels runEnd;
    PlayPanels playPanels;
    Sounds sounds;
    CashOffer cashOffer;
    HealthOffer healthOffer;
    GunOffer gunOffer;

    // Called by the game and the scene's own scripts.
    void UpdateTotalCoins();
    void Focus(bool Status);
    void AskForMission(MissionOffer CurrentMission, std::int32_t MissionIndex);
    void MissionComplete(std::int32_t reward);
    void MissionFailed(const std::string& FailReason);
    void CaughtPlayer();
    void LevelFailed();
    void GiveStuntReward(std::int32_t Cash);
    void ShowTutorial();
    void GiveInstruction(const std::string& msg);
    void EndInstructions();
    void EnableCheckPointsScreen(bool Status, std::int32_t totalCheckPointsNumber);
    void checkPointCollected(std::int32_t CollectedNumbers);
    void ActivePoliceStars(std::int32_t Count);
    void CashPickUp(std::int32_t value, bool WithAd, engine::GameObject* Collectable);
    void EnableGetHealthPanel(engine::GameObject* collectableObject);
    void PickGunTrigger();

    // The panels' buttons, bound by the scene.
    void AcceptMission();
    void ContinueFromObjectivePanel();
    void RejectMission();
    void DoubleMissionCompleteRewardCoins();
    void OffCompletePanel();
    void OffFailPanel();
    void Pause();
    void Resume();
    void Restart();
    void Home();
    void RateUs();
    void CloseTutorialPanel();
    void OnOffInstructions();
    void GetCashwithAD();
    void AvoidGetCash();
    void GethealthWithAd();
    void GethealthWithCoins();
    void AvoidGetHealth();
    void OffGetHealthPanel();
    void WatchadToGetGun();
    void PickGunWithCoins();
    void AvoidWatchAdToGetGun();
    void ButtonClickSound();

    // The steps the buttons and the rewarded videos' completions run
    // (the offers' in UiManagerOffers.cpp).
    void DoubleReward();
    void addCash(engine::GameObject* Colectable);
    void CloseGetcashPanel();
    void CollectHealth();
    void OnOffPickGunAddPanel(bool status);
    void PickGun();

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
    AddsCalling* Ads() const;
    ActivityManager* Missions() const;
    // A remote price (or rise) in coins, cut to 32 bits: 2^32 + 100 is 100.
    static std::int32_t GunPriceFromRemote(std::int64_t value);
    // A panel's hold on the time scale, taken when it opens and given back
    // when it closes.
    static void HoldScale(const engine::Ref<engine::GameObject>& panel, float scale);
    static void ReleaseScale(const engine::Ref<engine::GameObject>& panel);

    engine::Ref<BGMusicManager> m_BgMusicManager;
    tween::Tween controlsFade_;
    tween::Tween hudFade_;
};
