#pragma once

#include <vector>

#include "game/world/GameEnterExitManager.h"
#include "game/world/TrafficVehicleInteraction.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/vehicles/CarCamera.h"

// Takes a traffic or parked vehicle by swapping it for its drivable twin:
// the twin appears where the vehicle stood with its heading (and a traffic
// vehicle's health) and the player is put in; getting out swaps back.
class TrafficInteractionManager : public engine::Component {
  public:
    static TrafficInteractionManager* Instance();

    engine::Ref<packages::BikeCamera> m_BikeCamera;
    engine::Ref<engine::GameObject> GetInOutButton;
    engine::Ref<packages::EnterExitPlayer> SwapPlayer;
    std::vector<engine::Ref<packages::EnterExitVehicle>> Vehicles;
    bool isInVehicle = false;
    engine::Ref<TrafficVehicleInteraction> Vehicle;
    engine::Ref<GameEnterExitManager> SwapManager;
    engine::SceneEvent GettingOut;
    engine::SceneEvent GettingIn;

    void IsPlayerInTrigger(TrafficVehicleInteraction* vehicle);
    void PlayerExitFromTrigger();
    void GetInVehicle();

  protected:
    void OnCreate() override;

  private:
    static inline engine::Ref<TrafficInteractionManager> instance;
    packages::EnterExitVehicle* TwinOf(const TrafficVehicleInteraction& v) const;
    void GetIn(TrafficVehicleInteraction& v, packages::EnterExitVehicle& twin);
    void GetOut(TrafficVehicleInteraction& v, packages::EnterExitVehicle& twin);
    void Lock();
};
