#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/packages/traffic/TrafficVehicle.h"

// The trigger on a traffic or parked vehicle that tells the swap manager
// which vehicle the player stands beside.
class TrafficVehicleInteraction : public engine::Component {
  public:
    // Raised on the scene's signals as the player steps into the trigger and
    // out of it; the swap manager offers this vehicle, then withdraws it.
    struct PlayerEntered {
        TrafficVehicleInteraction& vehicle;
    };
    struct PlayerLeft {};

    bool isBike = false;
    int VehicleIndex = 0;
    bool IsTrafficVehicle = true;
    engine::Ref<packages::TrafficVehicle> TrafficVehicle;
    engine::SceneEvent GettingInCar;
    engine::SceneEvent GettingOutFromCar;

    // The street vehicle this trigger belongs to.
    engine::GameObject* StreetVehicle() const;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;
};
