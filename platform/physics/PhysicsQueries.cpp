/*
 * Answers sphere and ray queries by joining what Bullet's broadphase holds with the volumes kept
 * outside it or tested apart: still solids in one grid, trigger volumes in another grid and in the
 * carried list. A query with usable input syncs first, gathers raw hits in member vectors, then
 * turns them into colliders through their entries. CastRay leaves its hits and the ray itself in
 * members that NearestHit and RaycastAll read straight after. Since those buffers are shared, one
 * query has to finish before the next begins.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsStep.h"
#include "platform/physics/Rigidbody.h"

namespace physics {

namespace {

// What a query sees: its layers, triggers or not, and only objects that are
// switched on.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;
    const engine::GameObject* ignore = nullptr;  // with everything below it
    // The cheap tests come first; the walk up the parents for `ignore` runs only for entries that
    // passed the trigger and layer tests.
    bool operator()(const PhysicsEntry& e) const {
        if (triggers == QueryTriggers::Ignore && e.trigger) return false;
        if (!InMask(mask, e.object->layer())) return false;
        if (ignore && (e.object == ignore || e.object->transform().IsChildOf(*ignore)))
            return false;
        return e.object->activeInHierarchy();
    }
    // The form Bullet's callbacks need. An object without an entry is refused.
    bool operator()(const btBroadphaseProxy* proxy) const {
        auto* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && (*this)(*e);
    }
};

// Collects an (entry, child index) pair for each contact with the probe. One collider may appear
// several times, which OverlapSphere sorts out afterwards.
struct SphereQuery : btCollisionWorld::ContactResultCallback {
    SphereQuery(const btCollisionObject* self, QueryFilter f,
                std::vector<std::pair<PhysicsEntry*, int>>& out)
        : query(self), filter(f), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet also reports points that are near but still apart; a positive distance is a gap,
        // so only touching or overlapping shapes count.
        if (cp.getDistance() > 0.f) return 0;
        // Bullet may hand over the probe as either object of the pair, so the other one, and its
        // child index, are picked by comparing with `query`.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = firstIsQuery ? index1 : index0;
        if (auto* e = EntryOf(other)) hits.push_back({e, index});
        return 0;
    }
    const btCollisionObject* query;
    QueryFilter filter;
    std::vector<std::pair<PhysicsEntry*, int>>& hits;
};

// Every hit along a ray, into a list the world keeps for reuse.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(QueryFilter f, const StaticGeometry* filed, bool nearestOnly,
             std::vector<PhysicsQueries::RayHit>& out)
        : filter(f), statics(filed), closest(nearestOnly), hits(out) {}
    // Volumes filed in the static grid were already tested by CastRay; letting them through here
    // would report them twice.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (statics->Contains(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            return false;
        return filter(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // For a compound shape Bullet passes the child's index in m_triangleIndex, which
        // ColliderOf uses to find the collider. For a lone triangle mesh it is a triangle's
        // number, which ColliderOf ignores.
        PhysicsQueries::RayHit h{r.m_collisionObject, r.m_hitFraction, Glm(n),
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0};
        m_collisionObject = r.m_collisionObject;
        if (closest) {
            // Shortening the ray makes Bullet report only nearer hits from here on, which is why
            // hits[0] can be replaced without comparing.
            m_closestHitFraction = r.m_hitFraction;
            if (hits.empty()) {
                hits.push_back(h);
            } else {
                hits[0] = h;
            }
            return r.m_hitFraction;
        }
        hits.push_back(h);
        // Returning the fraction unchanged keeps the ray at full length, so hits behind this one
        // are still reported.
        return m_closestHitFraction;
    }
    QueryFilter filter;
    const StaticGeometry* statics;
    bool closest;
    std::vector<PhysicsQueries::RayHit>& hits;
};

// A lone collider's entry names it directly and the index does not matter; a body's entry needs
// the index to tell its colliders apart. Null when the entry has neither.
Collider* ColliderOf(const PhysicsEntry& e, int childIndex) {
    if (e.collider) return e.collider;
    return e.rigidbody ? e.rigidbody->colliderForChild(childIndex) : nullptr;
}

}  // namespace

namespace {
// A starting capacity, not a limit: the vectors still grow when more hits arrive.
constexpr std::size_t kRayHitRoom = 64;
}  // namespace

PhysicsQueries::PhysicsQueries(btDiscreteDynamicsWorld& world, const StaticGeometry& statics,
                               const StaticGeometry& zones,
                               const std::vector<PhysicsEntry*>& carried, PhysicsStep& step)
    : world_(&world), statics_(statics), zones_(zones), carried_(carried), step_(step) {
    // Room for a ray through a street of bodies up front, so the queries of
    // play never grow these on the heap.
    rayHits_.reserve(kRayHitRoom);
    staticHits_.reserve(kRayHitRoom);
    nearZones_.reserve(kRayHitRoom);
}

void PhysicsQueries::Sync() {
    step_.Sync(false);
}

// Fills nearZones_ with candidates only: their bounds meet the box, but the callers still make the
// exact test. For carried volumes, bounds that just touch count, so a box starting at x = 2 keeps
// a volume ending at x = 2.
void PhysicsQueries::TriggersAbout(glm::vec3 lo, glm::vec3 hi) {
    nearZones_.clear();
    zones_.Overlapping(lo, hi, nearZones_);
    for (PhysicsEntry* e : carried_) {
        if (glm::any(glm::lessThan(hi, e->boundsLo)) || glm::any(glm::greaterThan(lo, e->boundsHi)))
            continue;
        nearZones_.push_back(e->co);
    }
}

int PhysicsQueries::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                  LayerMask mask, QueryTriggers triggers) {
    out.clear();
    // Written as a negation so that NaN is refused along with zero and negative radii. `out` is
    // already empty by then.
    if (!(radius > 0.f) || !std::isfinite(radius)) return 0;
    Sync();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    sphereHits_.clear();
    const QueryFilter filter{mask, triggers};
    SphereQuery q(&probe, filter, sphereHits_);
    // The probe is never added to the world; contactTest takes its shape and transform and tests
    // it against what the broadphase holds.
    world_->contactTest(&probe, q);
    if (triggers == QueryTriggers::Collide) {
        // The trigger volumes about the sphere, each by the test contactTest
        // would make.
        const glm::vec3 lo = center - glm::vec3(radius), hi = center + glm::vec3(radius);
        TriggersAbout(lo, hi);
        for (btCollisionObject* co : nearZones_) {
            const PhysicsEntry* e = EntryOf(co);
            if (e && filter(*e)) world_->contactPairTest(&probe, co, q);
        }
    }
    // Ordering by serial, then child index, makes the result independent of the order in which
    // Bullet found the contacts. Pairs (7,1), (3,0), (7,0), (7,1) become (3,0), (7,0), (7,1),
    // (7,1), and the loop below drops the repeated collider.
    std::sort(sphereHits_.begin(), sphereHits_.end(), [](const auto& a, const auto& b) {
        return a.first->serial != b.first->serial ? a.first->serial < b.first->serial
                                                  : a.second < b.second;
    });
    for (auto& [e, index] : sphereHits_) {
        Collider* c = ColliderOf(*e, index);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

bool PhysicsQueries::CheckSphere(glm::vec3 center, float radius, LayerMask mask,
                                 QueryTriggers triggers) {
    // Runs the whole overlap, without stopping at the first collider, into a scratch list of its
    // own.
    return OverlapSphere(center, radius, checkScratch_, mask, triggers) > 0;
}

// Gathers the ray's hits in rayHits_, at most one when nearestOnly is set, otherwise unsorted. Hit
// fractions are shares of `reach`, which is set only once the direction and distance prove usable.
// The direction may have any length but zero.
bool PhysicsQueries::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             LayerMask mask, QueryTriggers triggers, bool nearestOnly, float& reach,
                             const engine::GameObject* ignore) {
    rayHits_.clear();
    const float len = glm::length(direction);
    if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
    const glm::vec3 dir = direction / len;
    // Bullet needs an end point; an endless ray ends beyond any city.
    reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Sync();
    const glm::vec3 end = origin + dir * reach;
    const QueryFilter filter{mask, triggers, ignore};
    // The solid volumes that stand still through their grid, exactly; Bullet
    // would cast a general convex shape at every box along the way.
    staticHits_.clear();
    // The grid goes first so that its nearest hit can shorten the ray for the Bullet tests that
    // follow.
    statics_.CastAll(origin, end, staticHits_);
    for (const StaticGeometry::Hit& h : staticHits_) {
        const PhysicsEntry* e = EntryOf(h.object);
        if (!e || !filter(*e)) continue;
        RayHit hit{h.object, h.fraction, h.normal, 0};
        if (!nearestOnly) {
            rayHits_.push_back(hit);
        } else if (rayHits_.empty()) {
            rayHits_.push_back(hit);
        } else if (h.fraction < rayHits_[0].fraction) {
            rayHits_[0] = hit;
        }
    }
    RayQuery q(filter, &statics_, nearestOnly, rayHits_);
    // Without this start value a farther body would overwrite the grid's hit. With a wall at 0.3,
    // a body at 0.5 is passed over and one at 0.2 replaces the wall.
    if (nearestOnly && !rayHits_.empty()) q.m_closestHitFraction = rayHits_[0].fraction;
    if (triggers == QueryTriggers::Collide) {
        // The trigger volumes along the way, each by Bullet's test of one ray
        // against one object, as its broadphase ray test would make it.
        TriggersAbout(glm::min(origin, end), glm::max(origin, end));
        const btTransform from(btQuaternion::getIdentity(), Bt(origin));
        const btTransform to(btQuaternion::getIdentity(), Bt(end));
        for (btCollisionObject* co : nearZones_) {
            const PhysicsEntry* e = EntryOf(co);
            if (!e || !filter(*e)) continue;
            btCollisionWorld::rayTestSingle(from, to, co, co->getCollisionShape(),
                                            co->getWorldTransform(), q);
        }
    }
    // Everything else (bodies and what they carry) from Bullet.
    world_->rayTest(Bt(origin), Bt(end), q);
    rayFrom_ = origin;
    rayDir_ = dir;
    return !rayHits_.empty();
}

bool PhysicsQueries::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                             float maxDistance, LayerMask mask, QueryTriggers triggers) {
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, true, reach)) return false;
    return NearestHit(reach, hit);
}

// Like Raycast, but passes through `ignore` and everything below it, so a ray may start inside the
// object that casts it.
bool PhysicsQueries::RaycastPast(const engine::GameObject& ignore, glm::vec3 origin,
                                 glm::vec3 direction, RaycastHit& hit, float maxDistance,
                                 LayerMask mask, QueryTriggers triggers) {
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, true, reach, &ignore))
        return false;
    return NearestHit(reach, hit);
}

// Call only after CastRay returned true with nearestOnly set: it reads the first hit unchecked,
// and `reach` has to come from that same cast.
bool PhysicsQueries::NearestHit(float reach, RaycastHit& hit) const {
    const RayHit& h = rayHits_.front();
    const PhysicsEntry* e = EntryOf(h.object);
    if (!e) return false;
    // Fractions become lengths here: 0.25 of a reach of 40 is a distance of 10.
    hit.distance = h.fraction * reach;
    hit.point = rayFrom_ + rayDir_ * hit.distance;
    hit.normal = glm::normalize(h.normal);
    hit.collider = ColliderOf(*e, h.child);
    hit.gameObject = e->object;
    return true;
}

int PhysicsQueries::RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                               float maxDistance, LayerMask mask, QueryTriggers triggers) {
    out.clear();
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, false, reach)) return 0;
    for (const RayHit& h : rayHits_) {
        const PhysicsEntry* e = EntryOf(h.object);
        if (!e) continue;
        RaycastHit hit;
        hit.distance = h.fraction * reach;
        hit.point = rayFrom_ + rayDir_ * hit.distance;
        hit.normal = glm::normalize(h.normal);
        hit.collider = ColliderOf(*e, h.child);
        hit.gameObject = e->object;
        if (!hit.collider) continue;
        // A ray can strike one collider more than once, such as several triangles of a mesh; only
        // its nearest hit is kept, in the place of the first.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const RaycastHit& x) { return x.collider == hit.collider; });
        if (same == out.end()) {
            out.push_back(hit);
        } else if (hit.distance < same->distance) {
            *same = hit;
        }
    }
    // Nearest first, equals in the order found; by insertion, as a ray meets
    // a handful of colliders and std::stable_sort would take a buffer from
    // the heap on every call.
    for (std::size_t i = 1; i < out.size(); ++i) {
        RaycastHit hit = out[i];
        std::size_t j = i;
        // The strict comparison stops at an equal distance, which keeps equals in order: 5, 2, 5,
        // 1 becomes 2, 5, 5, 1 and then 1, 2, 5, 5.
        for (; j > 0 && hit.distance < out[j - 1].distance; --j) out[j] = out[j - 1];
        out[j] = hit;
    }
    return static_cast<int>(out.size());
}

}  // namespace physics
