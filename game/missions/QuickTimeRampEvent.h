#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/media/VirtualCamera.h"

// A stunt ramp: a jump through its trigger hides the HUD, shows the jumper
// through the ramp's camera in slow motion for a few seconds, and pays a
// reward when the game is back to speed. Tags naming "Player" count the
// vehicle the player drives as him. Every entry is a jump of its own:
// one who leaves and comes back during the slow motion jumps, and is paid,
// again.
class QuickTimeRampEvent : public engine::Component {
  public:
    std::int32_t RewardCash = 20;
    std::vector<std::string> Tags{"Player"};
    engine::Ref<media::VirtualCamera> VirtualCamera;
    float timeDelay = 3.f;  // seconds of game time
    float SlowMotion = 0.4f;

    // Raised on the scene's signals as a jump's slow motion starts and once
    // the game is back to speed; the HUD hides for the jump, then comes back
    // and pays the reward, saying so.
    struct JumpStarted {};
    struct JumpLanded {
        std::int32_t RewardCash;
        mutable bool paid = false;
    };

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerStay(engine::GameObject& other) override;
    // Whether a jump's slow motion is under way.
    bool jumping() const { return jumps_ > 0; }

  protected:
    void OnFixedStep() override;
    void OnDisable() override;

  private:
    bool Counts(engine::GameObject& other) const;
    engine::Routine Jump();
    // The physics tells every collider apart, so a car whose body is made of
    // several colliders would enter once per collider. An entry is counted
    // per body instead: a collider entering while another of the same body
    // was inside a step ago belongs to the entry already counted.
    struct Inside {
        engine::Ref<engine::GameObject> body;
        long long seenAtStep = 0;
    };
    Inside* Find(const engine::GameObject& body);
    long long step_ = 0;
    std::vector<Inside> inside_;
    int jumps_ = 0;  // jump routines running
};
