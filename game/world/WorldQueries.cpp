#include "game/world/WorldQueries.h"

#include "platform/nav/NavMeshService.h"
#include "platform/physics/PhysicsWorld.h"

namespace WorldQueries {

std::vector<Area> AreasNear(glm::vec3 /*center*/, float /*radius*/, unsigned int /*layerMask*/) {
    return {};
}

bool AnyColliderNear(glm::vec3 center, float radius, unsigned int layerMask) {
    return physics::PhysicsWorld::Current().CheckSphere(center, radius, layerMask);
}

std::optional<glm::vec3> SampleNavMesh(glm::vec3 point, float maxDistance) {
    nav::NavMeshHit hit;
    if (!nav::NavMeshService::Current().SamplePosition(point, maxDistance, hit))
        return std::nullopt;
    return hit.position;
}

void StartChasing(engine::GameObject& /*unit*/, engine::GameObject* /*target*/) {}

}  // namespace WorldQueries
