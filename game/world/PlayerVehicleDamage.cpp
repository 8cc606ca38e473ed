/*
 * Samples the vehicle's speed at fixed steps, judges collisions by it, and handles the vehicle's
 * own death. A hit must pass the layer test and then the speed test before Damage is filled in and
 * handed to a Health component. OnPlayerCarDead is a separate path, called from outside.
 */
#include "game/world/PlayerVehicleDamage.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/BikeComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/packages/Health.h"

bool PlayerVehicleDamage::IsInDamageableLayer(const engine::GameObject& object) const {
    return physics::InMask(damageableLayers, object.layer());
}

void PlayerVehicleDamage::OnFixedStep() {
    if (physics::Rigidbody* body = rb.get()) speedBeforeStep_ = glm::length(body->velocity());
}

void PlayerVehicleDamage::OnCollisionEnter(engine::GameObject& other, float /*relativeSpeed*/) {
    if (!IsInDamageableLayer(other)) return;
    physics::Rigidbody* body = rb.get();
    if (!body) return;
    // The larger value counts: a car that went in at 15 and was stopped to 2 still hits with 15. A
    // speed equal to the threshold does no damage.
    float speed = std::max(speedBeforeStep_, glm::length(body->velocity()));
    if (!(speed > damageThreshold)) return;
    if (auto* health = other.GetComponent<packages::Health>()) {
        Damage.damageValue = 260.f;
        health->TakeDamage(Damage);
        return;
    }
    // When the object has no Health of its own, its children are searched with the lower damage,
    // and the first Health found takes it alone.
    Damage.damageValue = 100.f;
    for (engine::GameObject* child : other.transform().children()) {
        if (auto* health = child->GetComponentInChildren<packages::Health>()) {
            health->TakeDamage(Damage);
            return;
        }
    }
    engine::Log::Debug("PlayerVehicleDamage: " + other.name() + " has no health to damage");
}

void PlayerVehicleDamage::OnPlayerCarDead() {
    engine::Transform& t = transform();
    if (PoolManager* pools = PoolManager::Instance.get()) {
        if (engine::GameObject* wreck =
                pools->GetObjectFromPool(PoolManager::PoolKey::DestroyedCar)) {
            // The wreck is placed before it is activated, so it appears where the vehicle stood.
            wreck->transform().SetPosition(t.position());
            wreck->transform().SetRotation(t.rotation());
            wreck->SetActive(true);
        }
    }
    GameManager* gm = GameManager::Instance();
    engine::GameObject* player = gm ? gm->Player.get() : nullptr;
    if (player) {
        if (auto* health = player->GetComponent<packages::Health>()) health->SetHealth(0.f);
    }
    gameObject().SetActive(false);
}
