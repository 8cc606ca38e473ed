#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BodyBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/PhysicsStep.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerPairs.h"

namespace physics {

// Pairs that can never matter are kept out of Bullet's pair cache: two static
// volumes, a body and its own parts, and layers the matrix separates.
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* e0 = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* e1 = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!e0 || !e1) return true;  // a query's own object
        return world.Pairable(*e0, *e1);
    }
    const PhysicsWorld& world;
};

bool PhysicsWorld::Pairable(const PhysicsEntry& e0, const PhysicsEntry& e1) const {
    // A trigger needs a body on one side (kinematic will do), a contact
    // needs one side that forces move. Two kinematic or static things
    // pass through each other unremarked, which spares the narrow phase
    // every walker's capsule against the ground.
    if (e0.trigger || e1.trigger) {
        if (!e0.hasRigidbody && !e1.hasRigidbody) return false;
    } else {
        const bool d0 = e0.rigidbody && !e0.rigidbody->isKinematic();
        const bool d1 = e1.rigidbody && !e1.rigidbody->isKinematic();
        if (!d0 && !d1) return false;
    }
    if (e0.object == e1.object) return false;
    if (e0.owner && e0.owner == e1.owner) return false;
    return LayersCollide(e0.object->layer(), e1.object->layer());
}

namespace {

// Pairs with a trigger volume get no narrow phase: their touching is decided
// by their volumes after the step (see TriggerPairs).
void SolidPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                    const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::PhysicsWorld(engine::Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(SolidPairsOnly);
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Pairs are found once a step, tree against tree, not each time a
    // query puts a moved body in place: a walker is placed at every frame's
    // first query, and only the step reads the pairs.
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static volumes are moved by SyncTransforms, which refreshes their
    // bounds itself; the city's thousands of them need no refresh per step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(Bt(gravity_));
    pairs_ = std::make_unique<TriggerPairs>(*this, *world_, statics_, zones_);
    bodies_ = std::make_unique<BodyBuilder>(*world_, statics_, zones_, *pairs_, gravity_, steps_);
    step_ = std::make_unique<PhysicsStep>(*world_, *bodies_, *pairs_, steps_);
    queries_ = std::make_unique<PhysicsQueries>(*world_, statics_, zones_,
                                                bodies_->carriedTriggers(), *step_);
    hook_ = engine_.AddStageHook(engine::Stage::FixedStep, [this] {
        Simulate(static_cast<float>(engine_.Time().fixedDeltaTime()));
    });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveStageHook(hook_);
    // The entries leave Bullet's world before it goes.
    queries_.reset();
    step_.reset();
    bodies_.reset();
    pairs_.reset();
}

PhysicsWorld& PhysicsWorld::Current() {
    return engine::Engine::Current().Service<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(Bt(gravity));
    for (auto& e : bodies_->entries()) {
        if (e->rigidbody && e->rigidbody->useGravity() && !e->rigidbody->isKinematic()) {
            e->rigidbody->body_->setGravity(Bt(gravity));
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Both directions are stored: ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5,
    // so LayersCollide needs to read one row only.
    auto set = [&](int row, int col) {
        if (ignore)
            ignore_[row] |= (1u << col);
        else
            ignore_[row] &= ~(1u << col);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayersCollide(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Layers outside 0..31 have no row in the matrix and collide with everything; the test also
    // keeps the index and the shift in range.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (ignore_[a] & (1u << b)) == 0;
}

// ---- registration

long long PhysicsWorld::stepCount() const {
    return steps_;
}
std::size_t PhysicsWorld::bodyCount() const {
    return bodies_->entries().size();
}
std::uint64_t PhysicsWorld::NextSerial() {
    return bodies_->NextSerial();
}

void PhysicsWorld::Register(Collider& c) {
    bodies_->Register(c);
}
void PhysicsWorld::Unregister(Collider& c) {
    bodies_->Unregister(c);
}
void PhysicsWorld::Register(Rigidbody& rb) {
    bodies_->Register(rb);
}
void PhysicsWorld::Unregister(Rigidbody& rb) {
    bodies_->Unregister(rb);
}
void PhysicsWorld::Refresh(Collider& c) {
    bodies_->Refresh(c);
}
void PhysicsWorld::Refresh(Rigidbody& rb) {
    bodies_->Refresh(rb);
}

void PhysicsWorld::Simulate(float dt) {
    step_->Simulate(dt);
}
void PhysicsWorld::SyncTransforms() {
    step_->Sync(true);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    queries_->OverlapSphere(center, radius, out, mask, triggers);
    return out;
}
int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                LayerMask mask, QueryTriggers triggers) {
    return queries_->OverlapSphere(center, radius, out, mask, triggers);
}
bool PhysicsWorld::CheckSphere(glm::vec3 center, float radius, LayerMask mask,
                               QueryTriggers triggers) {
    return queries_->CheckSphere(center, radius, mask, triggers);
}
bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return queries_->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    RaycastHit hit;
    return queries_->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool PhysicsWorld::RaycastPast(const engine::GameObject& ignore, glm::vec3 origin,
                               glm::vec3 direction, RaycastHit& hit, float maxDistance,
                               LayerMask mask, QueryTriggers triggers) {
    return queries_->RaycastPast(ignore, origin, direction, hit, maxDistance, mask, triggers);
}
std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                                 float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    queries_->RaycastAll(origin, direction, out, maxDistance, mask, triggers);
    return out;
}
int PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                             float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return queries_->RaycastAll(origin, direction, out, maxDistance, mask, triggers);
}

}  // namespace physics
