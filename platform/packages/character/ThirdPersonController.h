#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/physics/PhysicsTypes.h"

namespace packages {

// The player on foot: walks or runs where the input points, turns to face
// the way he goes, jumps and fights. Inputs are in world axes (x east, y
// north). With a rigid body on the object he moves by its velocity, so
// walls stop him and gravity holds him down; without one he slides his
// transform over flat ground.
class ThirdPersonController : public engine::Component {
  public:
    float walkSpeed = 2.5f;  // metres per second
    float runSpeed = 5.5f;
    float jumpHeight = 1.2f;   // metres
    float turnSpeed = 720.f;   // degrees per second
    float attackRange = 1.6f;  // metres in front
    float attackDamage = 25.f;
    float attackInterval = 0.5f;  // seconds of game time between swings
    float shootRange = 40.f;
    float shootDamage = 20.f;
    float shootInterval = 0.25f;
    physics::LayerMask attackMask = physics::kAllLayers;
    physics::LayerMask groundMask = physics::kAllLayers;

    // Its length is capped at 1.
    void SetMoveInput(glm::vec2 input, bool run = false);
    glm::vec2 moveInput() const { return input_; }
    bool running() const { return run_; }
    // False while airborne.
    bool Jump();
    // A melee swing; the number of characters hit, or -1 while the last
    // swing is still recovering.
    int Attack();
    // A shot straight ahead; true when it struck a character.
    bool Shoot();
    bool isGrounded() const;
    // Horizontal speed the controller asks for this step.
    float targetSpeed() const;

    engine::Event<> onJump;
    engine::Event<int> onAttack;  // characters hit
    engine::Event<bool> onShoot;  // struck a character

  protected:
    void OnFixedStep() override;
    void OnDisable() override;

  private:
    glm::vec2 input_{0.f};
    bool run_ = false;
    double lastAttack_ = -1e9;
    double lastShot_ = -1e9;
};

}  // namespace packages
