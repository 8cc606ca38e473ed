#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace physics {

class Collider;
class Rigidbody;

// Bit k of a layer mask stands for layer k (0..31).
using LayerMask = unsigned int;
inline constexpr LayerMask kAllLayers = ~0u;
inline constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
inline constexpr bool InMask(LayerMask mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}

// Whether a query sees trigger volumes. Queries see them unless told
// otherwise: a trigger is as much a thing in the world as a wall.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    engine::GameObject* gameObject = nullptr;
};

}  // namespace physics
