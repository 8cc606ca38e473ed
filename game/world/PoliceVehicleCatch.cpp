/*
 * Compares this frame's overlap query with the set kept from earlier frames and signals the
 * differences. Arrivals are added before departures are removed, so one car replacing another
 * within a frame does not count as the last one leaving.
 */
#include "game/world/PoliceVehicleCatch.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signals.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

void PoliceVehicleCatch::OnFrame() {
    CheckVehiclesInSphere();
}

void PoliceVehicleCatch::CheckVehiclesInSphere() {
    seen_.clear();
    physics::PhysicsWorld::Current().OverlapSphere(transform().position(), detectionRadius, near_,
                                                   PoliceLayer);
    for (physics::Collider* c : near_) {
        const std::string& tag = c->gameObject().tag();
        if (std::find(vehicleTags.begin(), vehicleTags.end(), tag) == vehicleTags.end()) continue;
        seen_.push_back(c);
        if (vehiclesInSphere.insert(c).second) {
            gameObject().engine().Service<engine::Signals>().Emit(PoliceEntered{});
        }
    }
    bool emptied = false;
    for (auto it = vehiclesInSphere.begin(); it != vehiclesInSphere.end();) {
        // Old entries are compared by address and not dereferenced, so a collider destroyed since
        // the last frame can be dropped.
        if (std::find(seen_.begin(), seen_.end(), *it) == seen_.end()) {
            it = vehiclesInSphere.erase(it);
            // Set on an actual removal, so a set that was empty all along raises nothing.
            if (vehiclesInSphere.empty()) emptied = true;
        } else {
            ++it;
        }
    }
    if (emptied) gameObject().engine().Service<engine::Signals>().Emit(PoliceLeft{});
}
