#include "platform/packages/character/CharacterCombat.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/packages/Health.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace packages {

namespace {
// Characters stand on their feet; blows and shots come from the chest.
constexpr float kChestHeight = 1.2f;

bool IsOwn(const engine::GameObject& attacker, const engine::GameObject& hit) {
    return &hit == &attacker || hit.transform().IsChildOf(attacker);
}
}  // namespace

Health* CharacterCombat::HealthOf(engine::GameObject& object) {
    return object.GetComponentInParent<Health>();
}

int CharacterCombat::Swing(engine::GameObject& attacker, float range, float damage,
                           physics::LayerMask mask) {
    const engine::Transform& t = attacker.transform();
    const glm::vec3 center =
        t.position() + glm::vec3(0, kChestHeight, 0) + t.forward() * (range * 0.5f);
    auto& world = attacker.engine().Service<physics::PhysicsWorld>();
    std::vector<Health*> hit;
    for (physics::Collider* c :
         world.OverlapSphere(center, range * 0.6f, mask, physics::QueryTriggers::Ignore)) {
        if (IsOwn(attacker, c->gameObject())) continue;
        Health* h = HealthOf(c->gameObject());
        if (!h || h->isDead() || std::find(hit.begin(), hit.end(), h) != hit.end()) continue;
        hit.push_back(h);
    }
    for (Health* h : hit) {
        Damage d;
        d.damageValue = damage;
        d.sender = &attacker;
        d.hitPoint = h->transform().position();
        d.damageType = "melee";
        h->TakeDamage(d);
    }
    return static_cast<int>(hit.size());
}

Health* CharacterCombat::Shoot(engine::GameObject& attacker, glm::vec3 direction, float range,
                               float damage, physics::LayerMask mask) {
    const glm::vec3 from = attacker.transform().position() + glm::vec3(0, kChestHeight, 0);
    auto& world = attacker.engine().Service<physics::PhysicsWorld>();
    for (const physics::RaycastHit& hit :
         world.RaycastAll(from, direction, range, mask, physics::QueryTriggers::Ignore)) {
        if (IsOwn(attacker, *hit.gameObject)) continue;
        Health* h = HealthOf(*hit.gameObject);
        if (h && !h->isDead()) {
            Damage d;
            d.damageValue = damage;
            d.sender = &attacker;
            d.hitPoint = hit.point;
            d.damageType = "bullet";
            h->TakeDamage(d);
        }
        return h;
    }
    return nullptr;
}

}  // namespace packages
