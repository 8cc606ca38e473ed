#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/packages/traffic/TrafficVehicle.h"

// What the game adds to a traffic vehicle: a bike's rider, seated from the
// pool when the traffic sets the bike up, switches it on or off, and thrown
// off as a ragdoll when the player takes the bike; and the hand-over of a
// dead traffic vehicle to the task manager.
class TrafficBikeRider : public engine::Component {
  public:
    // Raised on the scene's signals when the traffic vehicle dies.
    struct VehicleDied {
        engine::GameObject& vehicle;
        bool isBike;
    };
    // Raised when the rider is thrown off the bike, a crime of `alert`
    // points for the wanted level.
    struct RiderThrownOff {
        float alert;
    };

    engine::Ref<packages::TrafficVehicle> vehicle;

    void SeatRider();
    void ThrowOffRider();

  protected:
    void OnCreate() override;
};
