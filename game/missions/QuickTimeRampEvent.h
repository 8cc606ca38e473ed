#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/media/VirtualCamera.h"

class UiManager;

// A stunt ramp: a jump through its trigger hides the HUD, shows the jumper
// through the ramp's camera in slow motion for a few seconds, and pays a
// reward when the game is back to speed.
class QuickTimeRampEvent : public engine::Component {
  public:
    std::int32_t RewardCash = 20;
    std::vector<std::string> Tags{"Player"};
    engine::Ref<media::VirtualCamera> VirtualCamera;
    float timeDelay = 3.f;  // seconds of game time
    float SlowMotion = 0.4f;
    engine::Ref<UiManager> uiManager;

    void OnTriggerEnter(engine::GameObject& other) override;
    bool jumping() const { return jumping_; }

  protected:
    void OnStart() override;
    void OnDisable() override;

  private:
    engine::Routine Jump();
    bool jumping_ = false;
};
