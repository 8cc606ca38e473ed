#pragma once

#include <string>

#include "platform/engine/Component.h"

// A health pickup: it does not heal by itself; the player reaching it opens
// the HUD's health offer.
class HealthItem : public engine::Component {
  public:
    std::string Tag = "Player";

    void OnTriggerEnter(engine::GameObject& other) override;
};
