/*
 * Runs one ray query through the engine's physics world and folds hit or miss into a single float.
 */
#include "platform/packages/vehicles/ObstacleRay.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace packages {

float ObstacleRay(const engine::GameObject& vehicle, glm::vec3 from, glm::vec3 direction,
                  float distance, physics::LayerMask mask) {
    auto& world = vehicle.engine().Service<physics::PhysicsWorld>();
    physics::RaycastHit hit;
    if (!world.RaycastPast(vehicle, from, direction, hit, distance, mask,
                           physics::QueryTriggers::Ignore)) {
        // Negative because 0 could be a real distance, to something right at the ray's start.
        return -1.f;
    }
    return hit.distance;
}

}  // namespace packages
