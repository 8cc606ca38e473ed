#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectSize.h"
#include "platform/ui/Text.h"

// One sticky note of the phone: a cheat code, and the box that expands to
// show its details.
struct StickyNotes {
    bool isSelected = false;
    std::string CheatCodeNum;
    engine::Ref<ui::RectSize> Parent;
    engine::Ref<ui::Image> DropArrow;
    engine::Ref<engine::GameObject> DetailsObject;
    tween::Tween sizeTween;  // the box's running size animation
};

// The in-game phone: a one-time tutorial, sticky notes with cheat codes, a
// message screen and a dial pad. A dialled code that matches a note plays a
// rewarded video and, once it is watched, applies that note's cheat (chosen
// by the note's place in the list): speed, jumps, fewer stars, weather, or a
// vehicle at the spawn point. The phone pauses the game while it is open.
class MobileManager : public engine::Component {
  public:
    // Raised on the scene's signals as the phone opens (true) and closes
    // (false); the HUD hides its controls behind it and shows them again.
    struct PanelShown {
        bool Status;
    };

    static MobileManager* Instance();

    // The player's motor, as the character package lets the game change it.
    struct Motor {
        std::function<void(float running, float sprint)> SetSpeeds;
        std::function<void(float jumpHeight, float minimumFallHeight)> SetJump;
    };

    std::vector<engine::Ref<engine::GameObject>> TutorialPanels;
    engine::Ref<engine::GameObject> SpawnPos;
    engine::Template Lemo;
    engine::Template MosterTruck;
    engine::Template LuxuryCar;
    engine::Template Bus;
    engine::Template Van;
    Motor PlayerController;
    engine::Ref<engine::GameObject> CheatCodeActivatedText;
    engine::Ref<engine::GameObject> MobilePanel;
    engine::Ref<engine::GameObject> MenuPanel;
    engine::Ref<engine::GameObject> StickyNotesPanel;
    engine::Ref<engine::GameObject> StickyNotesScroller;
    float animationDuration = 1.f;
    glm::vec2 AnimationEndValue{300.f, 400.f};
    glm::vec2 AnimationStartValue{300.f, 80.f};
    std::string ArrowDownSprite;
    std::string ArrowUpSprite;
    std::vector<StickyNotes> Notes;
    engine::Ref<engine::GameObject> MessagePanel;
    engine::Ref<engine::GameObject> DialPadPanel;
    engine::Ref<ui::Text> DialedNumber;
    std::vector<engine::Ref<engine::GameObject>> WeatherParticles;

    void OpenMobilePanel();
    void CloseMobilePanel(bool CanShowAdd);
    void OpenStickyNotesPanel(bool status);
    void OpenMessagePanel(bool status);
    void OpenDialPadPanel(bool status);
    void ShowTutorial(int index);
    void CompleteTutorial();
    void SelectStickyNote(int index);
    void DialStickyNote(int StickyNoteNum);
    void PressDialButton(const std::string& num);
    void PressCrossBtn();
    void PressDial();
    void ActivateCheatCode(int index);
    // The cheats' effects, by the note position that chooses them.
    void SpeedUpPlayer();
    void Kangroo();
    void LeaveMeAlone();
    void GetLimousine();
    void ActivateWeather(int n);
    void GetLuxuryCar();
    void GetMonsterTruck();
    void GetBus();
    void GetVan();

    const std::string& dialPadNumber() const { return DialPadNumber; }
    int currentCheatCodeNum() const { return CurrentCheatCodeNum; }
    // The vehicles cheats have placed, oldest first (the report reads them).
    const std::vector<engine::Ref<engine::GameObject>>& spawnedVehicles() const { return spawned_; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void ResetStickyNotes();
    void ShowDialled();
    void Spawn(const engine::Template& vehicle, const char* what);
    engine::Routine RestoreSpeed();
    engine::Routine RestoreJump();
    engine::Routine EndWeather(int n);

    static inline engine::Ref<MobileManager> instance;
    int CurrentCheatCodeNum = 0;
    int SelectedNote = -1;  // position in Notes; -1: none
    std::string DialPadNumber;
    engine::RoutineHandle weatherCoroutine;
    std::vector<engine::Ref<engine::GameObject>> spawned_;
};
