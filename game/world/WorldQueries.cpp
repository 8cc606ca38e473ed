#include "game/world/WorldQueries.h"

namespace WorldQueries {

std::vector<Area> AreasNear(glm::vec3 /*center*/, float /*radius*/, unsigned int /*layerMask*/) {
    return {};
}

bool AnyColliderNear(glm::vec3 /*center*/, float /*radius*/, unsigned int /*layerMask*/) {
    return false;
}

std::optional<glm::vec3> SampleNavMesh(glm::vec3 /*point*/, float /*maxDistance*/) {
    return std::nullopt;
}

void StartChasing(engine::GameObject& /*unit*/, engine::GameObject* /*target*/) {}

}  // namespace WorldQueries
