#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Slider.h"

// Turns police coming near the player into the busted slider: a short entry
// delay, then a fill; police leaving drain it. A full slider is the catch.
class PoliceVehicleCatchManager : public engine::Component {
  public:
    // Raised on the scene's signals when the slider fills: the HUD on the
    // manager's own object shows the busted panel and says it took the catch.
    struct PlayerCaught {
        engine::GameObject& where;
        mutable bool reported = false;
    };

    static PoliceVehicleCatchManager* Instance();

    engine::Ref<ui::Slider> policeVehicleSlider;
    float incrementDuration = 5.f;
    float decrementDuration = 5.f;
    engine::RoutineHandle incrementCoroutine;
    engine::RoutineHandle decrementCoroutine;
    bool isDelayActive = false;
    bool isTriggerDelayed = false;
    bool isExitingDuringDelay = false;
    float delayStartTime = 0.f;
    float entryDelay = 1.f;

    void PoliceEnteringTrigger();
    void PoliceExitingTrigger();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    static inline engine::Ref<PoliceVehicleCatchManager> instance;
    void StartPoliceEnterLogic();
    engine::Routine IncreaseSliderValue();
    engine::Routine DecreaseSliderValue();
    void OnSliderFull();
    void ShowSlider(bool on);
    float SliderValue() const;
};
