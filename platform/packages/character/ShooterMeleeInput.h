#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace packages {

// The player's touch input on foot: the stick's axes move the controller on
// the same object, held "Run" runs, and the keys jump, swing and shoot.
// Disabled (while the player drives), it lets go of the controller.
class ShooterMeleeInput : public engine::Component {
  public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string runKey = "Run";
    std::string jumpKey = "Jump";
    std::string attackKey = "Attack";
    std::string shootKey = "Shoot";

  protected:
    void OnFrame() override;
    void OnDisable() override;
};

}  // namespace packages
