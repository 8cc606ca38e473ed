/*
 * Finds which Health a blow or shot reaches and sends it a Damage naming the attacker as sender.
 * Both attacks start at chest height, ask the physics world with triggers ignored, skip the
 * attacker's own colliders and climb from a collider to its Health. Damage goes out once the query
 * results are finished with, because a listener that attacks in turn refills the same per-thread
 * buffer.
 */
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
    // The sphere sits half the range ahead with a radius of 0.6 of it: at range 1.6 it spans from
    // 0.16 behind the attacker to 1.76 in front.
    const glm::vec3 center =
        t.position() + glm::vec3(0, kChestHeight, 0) + t.forward() * (range * 0.5f);
    auto& world = attacker.engine().Service<physics::PhysicsWorld>();
    std::vector<Health*> hit;
    static thread_local std::vector<physics::Collider*> found;
    world.OverlapSphere(center, range * 0.6f, found, mask, physics::QueryTriggers::Ignore);
    for (physics::Collider* c : found) {
        if (IsOwn(attacker, c->gameObject())) continue;
        Health* h = HealthOf(c->gameObject());
        // A character with several colliders is found once for each, so the list keeps its health
        // from being hurt twice; the dead are not counted.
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
    // Kept between calls: a check made every step allocates nothing.
    static thread_local std::vector<physics::RaycastHit> hits;
    world.RaycastAll(from, direction, hits, range, mask, physics::QueryTriggers::Ignore);
    Health* struck = nullptr;
    glm::vec3 point{0.f};
    // The search counts on hits coming nearest first: the first foreign collider ends it, so a
    // wall shields whoever stands behind.
    for (const physics::RaycastHit& hit : hits) {
        if (IsOwn(attacker, *hit.gameObject)) continue;
        struck = HealthOf(*hit.gameObject);
        point = hit.point;
        break;
    }
    // The damage goes out after the search: its listeners may shoot too.
    if (struck && !struck->isDead()) {
        Damage d;
        d.damageValue = damage;
        d.sender = &attacker;
        d.hitPoint = point;
        d.damageType = "bullet";
        struck->TakeDamage(d);
    }
    // A dead character still stops the shot and is returned, though it took no damage.
    return struck;
}

}  // namespace packages
