#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

// Cash lying in the city: reached by the player it pays at once and goes
// back to its pool, or (WithAd) opens the HUD's offer of the cash for a
// rewarded video.
class CashPickUp : public engine::Component {
  public:
    bool WithAd = false;
    std::vector<std::string> Tags{"Player"};
    std::int32_t value = 20;

    void OnTriggerEnter(engine::GameObject& other) override;
};
