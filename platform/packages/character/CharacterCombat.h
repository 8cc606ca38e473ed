#pragma once

#include <glm/glm.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace engine {
class GameObject;
}

namespace packages {

class Health;

// The blows every character deals, player and AI alike.
struct CharacterCombat {
    // The health a collider stands for: on its object or the nearest parent.
    static Health* HealthOf(engine::GameObject& object);
    // A melee swing: every other character's health whose collider lies
    // within range in front of the attacker takes the damage, each once.
    // Returns how many were hit.
    static int Swing(engine::GameObject& attacker, float range, float damage,
                     physics::LayerMask mask);
    // A shot along the direction from the attacker's chest: the first
    // collider that is not the attacker's own stops it; its health, if any,
    // takes the damage. Returns the health hit, or none.
    static Health* Shoot(engine::GameObject& attacker, glm::vec3 direction, float range,
                         float damage, physics::LayerMask mask);
};

}  // namespace packages
