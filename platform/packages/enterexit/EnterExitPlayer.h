#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"

namespace packages {

// The player's side of getting in and out: the vehicle he would get into
// (set by whoever knows which one he stands beside) and the one he sits in.
class EnterExitPlayer : public engine::Component {
  public:
    EnterExitVehicle* targetVehicle() const { return target_.get(); }
    void SetTargetVehicle(EnterExitVehicle* vehicle) { target_ = vehicle; }
    EnterExitVehicle* currentVehicle() const { return current_.get(); }
    bool isInVehicle() const { return current_.get() != nullptr; }

  private:
    friend class EnterExitManager;
    engine::Ref<EnterExitVehicle> target_;
    engine::Ref<EnterExitVehicle> current_;
};

}  // namespace packages
