/*
 * Keeps the list that vehicles join in OnEnable and leave in OnDisable. Deactivate does not touch
 * it directly: switching the vehicle off brings about the call to Leave.
 */
#include "platform/packages/traffic/TrafficSystem.h"

#include <algorithm>

#include "platform/packages/traffic/TrafficVehicle.h"

namespace packages {

void TrafficSystem::Deactivate(TrafficVehicle* vehicle) {
    if (vehicle) vehicle->LeaveTraffic();
}

std::vector<TrafficVehicle*> TrafficSystem::active() const {
    std::vector<TrafficVehicle*> out;
    for (const auto& v : vehicles_) {
        if (TrafficVehicle* t = v.get(); t && t->inTraffic()) out.push_back(t);
    }
    return out;
}

void TrafficSystem::Join(TrafficVehicle* vehicle) {
    // References gone empty are swept out on joining and leaving; in between, active skips them.
    std::erase_if(vehicles_, [](const engine::Ref<TrafficVehicle>& r) { return !r; });
    // Joining twice keeps one entry.
    if (std::find(vehicles_.begin(), vehicles_.end(), engine::Ref<TrafficVehicle>(vehicle)) ==
        vehicles_.end()) {
        vehicles_.emplace_back(vehicle);
    }
}

void TrafficSystem::Leave(TrafficVehicle* vehicle) {
    std::erase_if(vehicles_, [vehicle](const engine::Ref<TrafficVehicle>& r) {
        return !r || r.get() == vehicle;
    });
}

}  // namespace packages
