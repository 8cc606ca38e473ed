/*
 * Flies the helicopter frame by frame in one of three states: orbiting the player, falling, or
 * destroyed and still. OnEnable takes the player from the GameManager, and without a player the
 * orbit pauses. DestroyHelicopter starts the fall, which goes on until TriggerExplosion removes
 * the object; Shoot is left to outside callers.
 */
#include "game/world/HelicopterAI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kBulletSpeed = 20.f;  // metres per second along the fire point's forward
}  // namespace

void HelicopterAI::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) player = gm->Player.get();
}

void HelicopterAI::OnFrame() {
    if (isDestroyed) return;
    float dt = static_cast<float>(engine::Time::delta());
    engine::Transform& t = transform();
    if (isFalling) {
        t.SetPosition(t.position() + glm::vec3(0.f, -1.f, 0.f) * fallSpeed * dt);
        return;
    }
    engine::GameObject* target = player.get();
    if (!target) return;
    glm::vec3 p = target->transform().position();
    angle += rotateSpeed * dt;
    // With angle 0 and the default sizes the target point is 30 in front of the player along z and
    // 50 above.
    glm::vec3 orbit(p.x + radius * std::sin(angle), p.y + hoverHeight,
                    p.z + radius * std::cos(angle));
    // The share of the remaining gap closed this frame: moveSpeed 5 at 0.02 s gives 0.1. The clamp
    // stops a long frame from overshooting the orbit point.
    float follow = std::clamp(moveSpeed * dt, 0.f, 1.f);
    glm::vec3 position = t.position() + (orbit - t.position()) * follow;
    t.SetPosition(position);
    glm::vec3 look = p - position;
    // A zero vector cannot be normalised, so the rotation is kept when both positions coincide.
    if (glm::dot(look, look) > 1e-8f) {
        glm::quat towards = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.f, 1.f, 0.f));
        t.SetRotation(glm::slerp(t.rotation(), towards, std::clamp(rotateSpeed * dt, 0.f, 1.f)));
    }
    shootTimer += dt;
    if (shootTimer >= shootInterval) shootTimer = 0.f;
}

void HelicopterAI::DestroyHelicopter() {
    if (!isDestroyed) isFalling = true;
}

void HelicopterAI::TriggerExplosion() {
    engine::Engine& e = gameObject().engine();
    if (explosionEffect) {
        isDestroyed = true;
        e.Objects().Instantiate(explosionEffect, transform().position());
    }
    e.Objects().Destroy(&gameObject());
}

void HelicopterAI::Shoot() {
    engine::GameObject* point = firePoint.get();
    if (!bulletPrefab || !point) return;
    engine::GameObject* bullet = gameObject().engine().Objects().Instantiate(
        bulletPrefab, point->transform().position(), point->transform().rotation());
    if (!bullet) return;
    if (auto* body = bullet->GetComponent<physics::Rigidbody>())
        body->SetVelocity(point->transform().forward() * kBulletSpeed);
}
