#pragma once

#include "game/world/VehicleCrew.h"
#include "platform/engine/Event.h"

// A car's parts as the game uses them, and its AI driver.
class CarComponents : public VehicleCrew {
  public:
    CarComponents() : VehicleCrew(PoolManager::PoolKey::CarDriver, "CarComponents") {}

    engine::Ref<engine::GameObject> door;
    engine::SceneEvent GettingInCar;
    engine::SceneEvent GettingOutCar;

    void AddDriver() { Seat(); }
    void RemoveDriver(bool IsDestroyed) { ThrowOut(IsDestroyed); }
    void returnDriver(float Delay) { ScheduleReturn(Delay); }
};
