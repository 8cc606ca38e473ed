#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace packages {

class TrafficVehicle;

// The city's traffic as a whole: which vehicles are in it. Vehicles join
// when enabled and leave when switched off.
class TrafficSystem : public engine::EngineService {
  public:
    explicit TrafficSystem(engine::Engine&) {}

    // Takes the vehicle out of the traffic: it is switched off where it is.
    void Deactivate(TrafficVehicle* vehicle);
    std::vector<TrafficVehicle*> active() const;
    int activeCount() const { return static_cast<int>(active().size()); }

    void Join(TrafficVehicle* vehicle);
    void Leave(TrafficVehicle* vehicle);

  private:
    std::vector<engine::Ref<TrafficVehicle>> vehicles_;
};

}  // namespace packages
