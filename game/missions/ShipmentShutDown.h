#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/media/PathFollower.h"
#include "platform/packages/Health.h"

// The shipment van: it drives its path at 8 m/s and must not be lost.
class ShipmentShutDown : public engine::Component {
  public:
    // Raised on the scene's signals when the van is lost; the mission
    // sequence fails the running mission with "You Lost The Van" and says it
    // did.
    struct VanLost {
        mutable bool failed = false;
    };

    engine::Ref<media::PathFollower> cart;
    engine::Ref<packages::Health> VanHealth;

    void ResetMission();
    void SetCartSpeed(bool Status);
    void MissionFailed();
};
