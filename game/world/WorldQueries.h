#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"

// The few questions the world's components ask of physics, navigation and
// the character package, in one place: waypoint areas near a point, whether
// anything on a layer is near a point, the nearest walkable point, and
// setting an AI character on a target.
namespace WorldQueries {

struct Area {
    std::string name;
    engine::GameObject* object = nullptr;
    std::vector<glm::vec3> waypoints;
};

std::vector<Area> AreasNear(glm::vec3 center, float radius, unsigned int layerMask);
bool AnyColliderNear(glm::vec3 center, float radius, unsigned int layerMask);
std::optional<glm::vec3> SampleNavMesh(glm::vec3 point, float maxDistance);
void StartChasing(engine::GameObject& unit, engine::GameObject* target);

}  // namespace WorldQueries
