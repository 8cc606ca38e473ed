#include "platform/physics/BodyBuilder.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticGeometry.h"
#include "platform/physics/TriggerPairs.h"

namespace physics {

namespace {
// A kinematic body that jumps further than this in one step was placed, not
// moved: it gets no velocity from the jump, so it does not fling what it lands
// on.
constexpr float kTeleportDistance = 2.f;
}  // namespace

BodyBuilder::BodyBuilder(btDiscreteDynamicsWorld& world, StaticGeometry& statics,
                         StaticGeometry& zones, TriggerPairs& pairs, const glm::vec3& gravity,
                         const long long& steps)
    : world_(&world),
      statics_(statics),
      zones_(zones),
      pairs_(pairs),
      gravity_(gravity),
      steps_(steps) {}

BodyBuilder::~BodyBuilder() {
    for (auto& e : entries_) {
        if (e->co->getBroadphaseHandle()) world_->removeCollisionObject(e->co);
    }
    entries_.clear();
}

PhysicsEntry* BodyBuilder::AddEntry(std::uint64_t serial, engine::GameObject* object,
                                    btCollisionObject* co) {
    // Pooled objects come and go all the time: their entries are recycled.
    std::unique_ptr<PhysicsEntry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<PhysicsEntry>();
    } else {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = PhysicsEntry{};
    }
    entry->serial = serial;
    entry->object = object;
    entry->co = co;
    entry->seenAt = engine::Transform::Now();
    entry->lastPosition = object->transform().position();
    entry->lastRotation = object->transform().rotation();
    entry->stepPosition = entry->lastPosition;
    co->setUserPointer(entry.get());
    changed_ = true;
    PhysicsEntry* raw = entry.get();
    entries_.insert(EntryAt(serial), std::move(entry));
    return raw;
}

BodyBuilder::Entries::iterator BodyBuilder::EntryAt(std::uint64_t serial) {
    return std::lower_bound(
        entries_.begin(), entries_.end(), serial,
        [](const std::unique_ptr<PhysicsEntry>& e, std::uint64_t s) { return e->serial < s; });
}

void BodyBuilder::RemoveEntry(btCollisionObject* co) {
    PhysicsEntry* e = EntryOf(co);
    if (!e) return;
    statics_.Remove(co);
    zones_.Remove(co);
    std::erase(carried_, e);
    if (co->getBroadphaseHandle()) world_->removeCollisionObject(co);
    co->setUserPointer(nullptr);
    changed_ = true;
    // Entries are kept in serial order, and serials are never shared.
    auto at = EntryAt(e->serial);
    if (at == entries_.end() || at->get() != e) return;
    spare_.push_back(std::move(*at));
    entries_.erase(at);
}

void BodyBuilder::AddLoneCollider(Collider& c) {
    if (!c.lone_) c.lone_ = std::make_unique<btCollisionObject>();
    btCollisionObject* co = c.lone_.get();
    co->setCollisionShape(c.shape());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // Static volumes sleep; whatever moves them refreshes their bounds.
    co->forceActivationState(ISLAND_SLEEPING);
    PhysicsEntry* e = AddEntry(c.serial_, &c.gameObject(), co);
    e->collider = &c;
    e->trigger = c.isTrigger();
    e->owner = c.attachedRigidbody();
    e->hasRigidbody = e->owner != nullptr;
    PlaceLone(*e, true);
    FileStatic(*e);
}

void BodyBuilder::FileStatic(PhysicsEntry& e) {
    const bool solid = e.collider && !e.trigger && !e.hasRigidbody;
    if (solid && !statics_.Contains(e.co)) {
        statics_.Insert(e.co);
    } else if (!solid) {
        statics_.Remove(e.co);
    }
    if (!e.collider) return;
    // A trigger volume needs no contacts: its pairs are found by
    // TriggerPairs, which looks up a zone (one no body carries, which stands
    // still) in the zones' grid, so Bullet's broadphase neither keeps its
    // pairs nor weighs it against every moved body.
    if (e.trigger) {
        if (e.co->getBroadphaseHandle()) world_->removeCollisionObject(e.co);
    } else if (!e.co->getBroadphaseHandle()) {
        world_->addCollisionObject(e.co, btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
    }
    if (e.trigger && !e.hasRigidbody) {
        if (!zones_.Contains(e.co)) zones_.Insert(e.co);
    } else {
        zones_.Remove(e.co);
    }
    const bool carried = e.trigger && e.hasRigidbody;
    auto at = std::find(carried_.begin(), carried_.end(), &e);
    if (carried && at == carried_.end()) {
        carried_.push_back(&e);
    } else if (!carried && at != carried_.end()) {
        carried_.erase(at);
    }
}

void BodyBuilder::Register(Collider& c) {
    if (c.registered_) return;
    if (!c.serial_) c.serial_ = NextSerial();
    c.registered_ = true;
    Rigidbody* own = c.gameObject().GetComponent<Rigidbody>();
    if (!c.isTrigger() && own && own->registered_) {
        RebuildBody(*own);
    } else {
        AddLoneCollider(c);
    }
}

void BodyBuilder::Unregister(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    // It leaves whatever it touched without a word.
    pairs_.Forget(c.serial_);
    if (c.lone_ && EntryOf(c.lone_.get())) RemoveEntry(c.lone_.get());
    Rigidbody* own = c.gameObject().GetComponent<Rigidbody>();
    if (own && own->registered_ &&
        std::find(own->parts_.begin(), own->parts_.end(), &c) != own->parts_.end()) {
        RebuildBody(*own);
    }
}

void BodyBuilder::Refresh(Collider& c) {
    if (!c.registered_) return;
    Unregister(c);
    Register(c);
}

void BodyBuilder::RebuildBody(Rigidbody& rb) {
    engine::GameObject& obj = rb.gameObject();
    const bool wasIn = rb.body_ && EntryOf(rb.body_.get());
    if (wasIn) RemoveEntry(rb.body_.get());

    // The body's shape: every non-trigger collider of its object that is in
    // the world. Those were lone volumes until now; they join the body.
    auto* compound = rb.compound_.get();
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    rb.parts_.clear();
    for (Collider* c : obj.GetComponents<Collider>()) {
        if (!c->registered_ || c->isTrigger()) continue;
        // Its pairs carry on: they are the collider's, wherever it lives.
        if (c->lone_ && EntryOf(c->lone_.get())) RemoveEntry(c->lone_.get());
        btTransform local(btQuaternion::getIdentity(), Bt(c->center()));
        compound->addChildShape(local, c->shape());
        rb.parts_.push_back(c);
    }
    compound->recalculateLocalAabb();

    btRigidBody* body = rb.body_.get();
    const engine::Transform& t = obj.transform();
    btTransform pose(Bt(t.rotation()), Bt(t.position()));
    if (!body) {
        rb.motion_ = std::make_unique<btDefaultMotionState>(pose);
        btRigidBody::btRigidBodyConstructionInfo info(0.f, rb.motion_.get(), compound);
        rb.body_ = std::make_unique<btRigidBody>(info);
        body = rb.body_.get();
        body->setLinearVelocity(Bt(rb.velocity_));
        body->setAngularVelocity(Bt(rb.angularVelocity_));
    } else if (!wasIn) {
        // Back from being disabled: where the transform is now, at the speed
        // it had.
        body->setLinearVelocity(Bt(rb.velocity_));
        body->setAngularVelocity(Bt(rb.angularVelocity_));
    }
    body->setCollisionShape(compound);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    rb.motion_->setWorldTransform(pose);

    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.kinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setMassProps(0.f, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const float mass = std::max(rb.mass_, 1e-4f);
        if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
    }
    // Kinematic bodies sleep by Bullet's rules too: after standing still a
    // while; SyncBody wakes one as soon as its transform moves it.
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0.f);
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    body->setDamping(rb.drag_, rb.angularDrag_);
    body->setAngularFactor(rb.freezeRotation_ ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    if (rb.useGravity_) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }

    PhysicsEntry* e = AddEntry(rb.serial_, &obj, body);
    e->rigidbody = &rb;
    e->owner = &rb;
    e->hasRigidbody = true;
    world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // addRigidBody hands every dynamic body the world's gravity.
    body->setGravity(rb.useGravity_ && !rb.kinematic_ ? Bt(gravity_) : btVector3(0, 0, 0));
}

void BodyBuilder::Register(Rigidbody& rb) {
    if (rb.registered_) return;
    if (!rb.serial_) rb.serial_ = NextSerial();
    rb.registered_ = true;
    RebuildBody(rb);
    // Lone volumes below the body now move with it.
    RecheckCarried();
}

void BodyBuilder::RecheckCarried() {
    for (auto& e : entries_) {
        if (!e->collider) continue;
        e->owner = e->collider->attachedRigidbody();
        e->hasRigidbody = e->owner != nullptr;
        FileStatic(*e);
    }
}

void BodyBuilder::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    if (rb.body_) {
        rb.velocity_ = Glm(rb.body_->getLinearVelocity());
        rb.angularVelocity_ = Glm(rb.body_->getAngularVelocity());
        if (EntryOf(rb.body_.get())) RemoveEntry(rb.body_.get());
    }
    rb.registered_ = false;
    std::vector<Collider*> parts = std::move(rb.parts_);
    rb.parts_.clear();
    if (rb.compound_) {
        while (rb.compound_->getNumChildShapes() > 0)
            rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
    }
    // Its colliders stay in the world as static volumes while they are on.
    for (Collider* c : parts) {
        if (c->registered_) AddLoneCollider(*c);
    }
    RecheckCarried();
}

void BodyBuilder::Refresh(Rigidbody& rb) {
    if (rb.registered_) RebuildBody(rb);
}

// ---- transforms

bool BodyBuilder::PlaceLone(PhysicsEntry& e, bool force) {
    const engine::Transform& t = e.object->transform();
    e.seenAt = engine::Transform::Now();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (!force && p == e.lastPosition && q == e.lastRotation) return false;
    e.quiet = 0;
    e.movedForStep = steps_ + 1;
    e.lastPosition = p;
    e.lastRotation = q;
    glm::vec3 at = p + q * e.collider->center();
    e.co->setWorldTransform(btTransform(Bt(q), Bt(at)));
    if (e.co->getBroadphaseHandle()) world_->updateSingleAabb(e.co);
    if (e.trigger) {
        btVector3 lo, hi;
        e.co->getCollisionShape()->getAabb(e.co->getWorldTransform(), lo, hi);
        e.boundsLo = Glm(lo);
        e.boundsHi = Glm(hi);
    }
    // What carries a volume is looked up when it moves, not for every pair
    // the broadphase weighs: a volume newly put under a body moves with it.
    if (!force) {
        Rigidbody* owner = e.collider->attachedRigidbody();
        if (owner != e.owner) {
            e.owner = owner;
            e.hasRigidbody = owner != nullptr;
            FileStatic(e);
        }
    }
    statics_.Update(e.co);
    zones_.Update(e.co);
    return true;
}

void BodyBuilder::SyncBody(PhysicsEntry& e) {
    Rigidbody& rb = *e.rigidbody;
    btRigidBody* body = rb.body_.get();
    const engine::Transform& t = e.object->transform();
    e.seenAt = engine::Transform::Now();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    const bool moved = glm::any(glm::greaterThan(glm::abs(p - e.lastPosition), glm::vec3(1e-5f))) ||
                       std::abs(glm::dot(q, e.lastRotation)) < 1.f - 1e-7f;
    if (!moved) return;
    e.lastPosition = p;
    e.lastRotation = q;
    btTransform pose(Bt(q), Bt(p));
    body->setWorldTransform(pose);
    rb.motion_->setWorldTransform(pose);
    if (!rb.kinematic_ || glm::length(p - e.stepPosition) > kTeleportDistance) {
        body->setInterpolationWorldTransform(pose);
        if (rb.kinematic_) e.stepPosition = p;
    }
    body->activate(true);
    if (body->getBroadphaseHandle()) world_->updateSingleAabb(body);
}

}  // namespace physics
