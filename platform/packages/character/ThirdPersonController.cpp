/*
 * Turns a stored move input into motion once per physics step, and runs jumps, swings and shots
 * when they are called. SetMoveInput just records the input and OnFixedStep reads it, so the last
 * value keeps the player moving until it is replaced or the component is disabled. The two attacks
 * share one pattern: a game-time cooldown, a hit test, then an event.
 */
#include "platform/packages/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/packages/character/CharacterCombat.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace packages {

// NaN counts as no input, or it would spread into the velocity. Only lengths above 1 are scaled:
// (1, 1) becomes about (0.71, 0.71), while a half-pushed stick keeps half speed.
void ThirdPersonController::SetMoveInput(glm::vec2 input, bool run) {
    if (std::isnan(input.x) || std::isnan(input.y)) input = glm::vec2(0.f);
    const float len = glm::length(input);
    input_ = len > 1.f ? input / len : input;
    run_ = run;
}

float ThirdPersonController::targetSpeed() const {
    return glm::length(input_) * (run_ ? runSpeed : walkSpeed);
}

bool ThirdPersonController::isGrounded() const {
    const glm::vec3 feet = transform().position();
    auto& world = gameObject().engine().Service<physics::PhysicsWorld>();
    // Kept between calls: a check made every step allocates nothing.
    static thread_local std::vector<physics::RaycastHit> hits;
    // The ray starts 0.1 above the feet and is 0.16 long, so ground up to 0.06 below them counts.
    // It gathers all hits because the player's own colliders may be among them and must be passed
    // over.
    world.RaycastAll(feet + glm::vec3(0, 0.1f, 0), {0, -1, 0}, hits, 0.16f, groundMask,
                     physics::QueryTriggers::Ignore);
    for (const physics::RaycastHit& hit : hits) {
        if (hit.gameObject == &gameObject() || hit.gameObject->transform().IsChildOf(gameObject()))
            continue;
        return true;
    }
    return false;
}

bool ThirdPersonController::Jump() {
    auto* rb = GetComponent<physics::Rigidbody>();
    if (!rb || rb->isKinematic() || !isGrounded()) return false;
    glm::vec3 v = rb->velocity();
    const float g = std::abs(gameObject().engine().Service<physics::PhysicsWorld>().gravity().y);
    // From v² = 2gh: with g at 9.81 and a height of 1.2 this gives about 4.85 m/s upwards.
    v.y = std::sqrt(2.f * g * jumpHeight);
    rb->SetVelocity(v);
    onJump.Invoke();
    return true;
}

int ThirdPersonController::Attack() {
    const double now = gameObject().engine().Time().gameTime();
    // The tolerance keeps rounding from refusing a swing exactly one interval later. A swing that
    // hits nobody returns 0 and still starts the cooldown.
    if (now - lastAttack_ + 1e-6 < attackInterval) return -1;
    lastAttack_ = now;
    const int hit = CharacterCombat::Swing(gameObject(), attackRange, attackDamage, attackMask);
    onAttack.Invoke(hit);
    return hit;
}

bool ThirdPersonController::Shoot() {
    const double now = gameObject().engine().Time().gameTime();
    // A refused shot returns false just as a miss does, but onShoot fires only for a shot really
    // taken.
    if (now - lastShot_ + 1e-6 < shootInterval) return false;
    lastShot_ = now;
    const bool struck = CharacterCombat::Shoot(gameObject(), transform().forward(), shootRange,
                                               shootDamage, attackMask) != nullptr;
    onShoot.Invoke(struck);
    return struck;
}

void ThirdPersonController::OnFixedStep() {
    const float dt = static_cast<float>(gameObject().engine().Time().fixedDeltaTime());
    const glm::vec3 dir{input_.x, 0.f, input_.y};
    const glm::vec3 want = dir * (run_ ? runSpeed : walkSpeed);
    engine::Transform& t = transform();
    auto* rb = GetComponent<physics::Rigidbody>();
    if (rb && !rb->isKinematic()) {
        glm::vec3 v = rb->velocity();
        // The vertical speed is handed back unchanged, or walking would cancel gravity and jumps.
        rb->SetVelocity({want.x, v.y, want.z});
    } else {
        t.SetPosition(t.position() + want * dt);
    }
    if (glm::length(dir) > 1e-3f) {
        const float wantYaw = glm::degrees(std::atan2(dir.x, dir.z));
        const float have = t.eulerAngles().y;
        // Wraps the difference so the turn takes the short way: from 350 to 10 degrees it is 200 -
        // 180 = 20, not -340.
        float diff = std::fmod(wantYaw - have + 540.f, 360.f) - 180.f;
        const float step = turnSpeed * dt;
        t.SetEulerAngles({0.f, have + std::clamp(diff, -step, step), 0.f});
    }
}

// No further step will run to bring the body to rest, so its horizontal speed is cleared here; a
// fall goes on.
void ThirdPersonController::OnDisable() {
    input_ = glm::vec2(0.f);
    run_ = false;
    if (auto* rb = GetComponent<physics::Rigidbody>(); rb && !rb->isKinematic()) {
        glm::vec3 v = rb->velocity();
        rb->SetVelocity({0.f, v.y, 0.f});
    }
}

}  // namespace packages
