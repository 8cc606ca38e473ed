#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/media/PathFollower.h"
#include "platform/packages/Health.h"

// The shipment van: it drives its path at 8 m/s and must not be lost.
class ShipmentShutDown : public engine::Component {
  public:
    engine::Ref<media::PathFollower> cart;
    engine::Ref<packages::Health> VanHealth;

    void ResetMission();
    void SetCartSpeed(bool Status);
    void MissionFailed();
};
