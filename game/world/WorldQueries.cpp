/*
 * Thin wrappers over the current physics world, the current navigation service and a unit's
 * CharacterBrain. They keep no state, so each answer holds only for the moment of the call.
 */
#include "game/world/WorldQueries.h"

#include "platform/nav/NavMeshService.h"
#include "platform/packages/character/CharacterBrain.h"
#include "platform/packages/character/WaypointArea.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace WorldQueries {

std::vector<Area> AreasNear(glm::vec3 center, float radius, unsigned int layerMask) {
    std::vector<Area> out;
    for (physics::Collider* c :
         physics::PhysicsWorld::Current().OverlapSphere(center, radius, layerMask)) {
        // Only an area on the collider's own object counts. One entry is added per matching
        // collider, so an area found through two colliders would be listed twice.
        if (auto* area = c->GetComponent<packages::WaypointArea>()) {
            out.push_back({area->gameObject().name(), &area->gameObject(), area->waypoints});
        }
    }
    return out;
}

bool AnyColliderNear(glm::vec3 center, float radius, unsigned int layerMask) {
    return physics::PhysicsWorld::Current().CheckSphere(center, radius, layerMask);
}

std::optional<glm::vec3> SampleNavMesh(glm::vec3 point, float maxDistance) {
    nav::NavMeshHit hit;
    // The hit is read only after a successful sample; otherwise the caller gets an empty optional
    // rather than a default position.
    if (!nav::NavMeshService::Current().SamplePosition(point, maxDistance, hit))
        return std::nullopt;
    return hit.position;
}

// A unit without a CharacterBrain is left as it is. The brain is enabled before it receives its
// target.
void StartChasing(engine::GameObject& unit, engine::GameObject* target) {
    if (auto* ai = unit.GetComponent<packages::CharacterBrain>()) {
        ai->SetEnabled(true);
        ai->SetCurrentTarget(target);
    }
}

}  // namespace WorldQueries
