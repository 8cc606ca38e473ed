#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace packages {

// The driving half of the touch controls: the vertical axis is the pedals
// (up to accelerate, down to brake and then reverse), the horizontal axis
// the wheel, held "Brake" the brake and "Handbrake" the handbrake. It drives
// only while the player sits in the vehicle (its AI status says so, or there
// is no AI driver at all).
class VehicleInput : public engine::Component {
  public:
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string brakeKey = "Brake";
    std::string handbrakeKey = "Handbrake";

  protected:
    void OnFixedStep() override;
};

}  // namespace packages
