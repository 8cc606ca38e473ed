#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

// Cash lying in the city: reached by the player it pays at once and goes
// back to its pool, or (WithAd) opens the HUD's offer of the cash for a
// rewarded video.
class CashPickUp : public engine::Component {
  public:
    // Raised on the scene's signals when the player reaches it, before it
    // goes back to its pool; the HUD pays or offers the cash.
    struct PickedUp {
        std::int32_t value;
        bool WithAd;
        engine::GameObject& Collectable;
    };

    bool WithAd = false;
    std::vector<std::string> Tags{"Player"};
    std::int32_t value = 20;

    void OnTriggerEnter(engine::GameObject& other) override;
};
