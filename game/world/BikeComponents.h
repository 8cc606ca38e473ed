#pragma once

#include "game/world/VehicleCrew.h"

// A bike's parts as the game uses them, and its AI rider.
class BikeComponents : public VehicleCrew {
  public:
    BikeComponents() : VehicleCrew(PoolManager::PoolKey::BikeDriver, "BikeComponents") {}

    void AddBiker() { Seat(); }
    void RemoveBiker(bool isDestroyed) { ThrowOut(isDestroyed); }
    void returnDriver(float Delay) { ScheduleReturn(Delay); }
};
