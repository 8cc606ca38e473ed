#pragma once

#include <glm/glm.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace engine {
class GameObject;
}

namespace packages {

// How far ahead of a vehicle the nearest solid thing stands along a ray from
// `from` in `direction`: the vehicle's own body and whatever it carries are
// looked through, trigger volumes too. Negative when nothing stands within
// `distance`.
float ObstacleRay(const engine::GameObject& vehicle, glm::vec3 from, glm::vec3 direction,
                  float distance, physics::LayerMask mask);

}  // namespace packages
