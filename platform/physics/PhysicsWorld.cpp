#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace physics {

namespace {

PhysicsWorld::Entry* EntryOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsWorld::Entry*>(co->getUserPointer()) : nullptr;
}

// Whether a trigger or contact of this kind has anyone on the object to tell.
bool AnyHandles(const engine::GameObject& object, engine::ContactCallback kind) {
    for (const auto& c : object.components()) {
        if (c->Handles(kind)) return true;
    }
    return false;
}

// A point of a manifold counts as touching within this distance: Bullet keeps
// resting contacts a hair apart.
constexpr float kContactSlop = 0.01f;
// A kinematic body that jumps further than this in one step was placed, not
// moved: it gets no velocity from the jump, so it does not fling what it lands
// on.
constexpr float kTeleportDistance = 2.f;
// Steps a static volume must stand still before queries stop checking it.
constexpr int kQuietSteps = 50;

}  // namespace

// Pairs that can never matter are kept out of Bullet's pair cache: two static
// volumes, a body and its own parts, and layers the matrix separates.
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* e0 = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* e1 = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!e0 || !e1) return true;  // a query's own object
        // A trigger needs a body on one side (kinematic will do), a contact
        // needs one side that forces move. Two kinematic or static things
        // pass through each other unremarked, which spares the narrow phase
        // every walker's capsule against the ground.
        if (e0->trigger || e1->trigger) {
            if (!e0->hasRigidbody && !e1->hasRigidbody) return false;
        } else {
            const bool d0 = e0->rigidbody && !e0->rigidbody->isKinematic();
            const bool d1 = e1->rigidbody && !e1->rigidbody->isKinematic();
            if (!d0 && !d1) return false;
        }
        if (e0->object == e1->object) return false;
        if (e0->owner && e0->owner == e1->owner) return false;
        return world.LayersCollide(e0->object->layer(), e1->object->layer());
    }
    const PhysicsWorld& world;
};

namespace {
// Pairs with a trigger volume get no narrow phase: their touching is decided
// by their volumes after the step (see CollectPairs).
void SolidPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                    const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

constexpr std::size_t kPairRoom = 2048;
constexpr std::size_t kRayHitRoom = 64;
}  // namespace

PhysicsWorld::PhysicsWorld(engine::Engine& engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(SolidPairsOnly);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static volumes are moved by SyncTransforms, which refreshes their
    // bounds itself; the city's thousands of them need no refresh per step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(Bt(gravity_));
    // Room for a busy city's pairs and a ray through a street of bodies up
    // front, so the steps and queries of play never grow these on the heap.
    scratchTriggers_.reserve(kPairRoom);
    scratchContacts_.reserve(kPairRoom);
    triggerPairs_.reserve(kPairRoom);
    contactPairs_.reserve(kPairRoom);
    pending_.reserve(kPairRoom);
    rayHits_.reserve(kRayHitRoom);
    staticHits_.reserve(kRayHitRoom);
    hook_ = engine_.AddStageHook(engine::Stage::FixedStep, [this] {
        Simulate(static_cast<float>(engine_.Time().fixedDeltaTime()));
    });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveStageHook(hook_);
    for (auto& e : entries_) world_->removeCollisionObject(e->co);
    entries_.clear();
}

PhysicsWorld& PhysicsWorld::Current() {
    return engine::Engine::Current().Service<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(Bt(gravity));
    for (auto& e : entries_) {
        if (e->rigidbody && e->rigidbody->useGravity() && !e->rigidbody->isKinematic()) {
            e->rigidbody->body_->setGravity(Bt(gravity));
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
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
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (ignore_[a] & (1u << b)) == 0;
}

// ---- registration

PhysicsWorld::Entry* PhysicsWorld::AddEntry(std::uint64_t serial, engine::GameObject* object,
                                            btCollisionObject* co) {
    // Pooled objects come and go all the time: their entries are recycled.
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = Entry{};
    }
    entry->serial = serial;
    entry->object = object;
    entry->co = co;
    entry->seenAt = engine::Transform::Now();
    entry->lastPosition = object->transform().position();
    entry->lastRotation = object->transform().rotation();
    entry->stepPosition = entry->lastPosition;
    co->setUserPointer(entry.get());
    awakeStale_ = true;
    Entry* raw = entry.get();
    entries_.insert(EntryAt(serial), std::move(entry));
    return raw;
}

std::vector<std::unique_ptr<PhysicsWorld::Entry>>::iterator PhysicsWorld::EntryAt(
    std::uint64_t serial) {
    return std::lower_bound(
        entries_.begin(), entries_.end(), serial,
        [](const std::unique_ptr<Entry>& e, std::uint64_t s) { return e->serial < s; });
}

PhysicsWorld::Entry* PhysicsWorld::FindEntry(const btCollisionObject* co) const {
    return EntryOf(co);
}

void PhysicsWorld::Forget(std::uint64_t serial) {
    auto involves = [serial](const Pair& p) { return p.a == serial || p.b == serial; };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(contactPairs_, involves);
}

void PhysicsWorld::RemoveEntry(btCollisionObject* co) {
    Entry* e = EntryOf(co);
    if (!e) return;
    statics_.Remove(co);
    world_->removeCollisionObject(co);
    co->setUserPointer(nullptr);
    awakeStale_ = true;
    // Entries are kept in serial order, and serials are never shared.
    auto at = EntryAt(e->serial);
    if (at == entries_.end() || at->get() != e) return;
    spare_.push_back(std::move(*at));
    entries_.erase(at);
}

void PhysicsWorld::AddLoneCollider(Collider& c) {
    if (!c.lone_) c.lone_ = std::make_unique<btCollisionObject>();
    btCollisionObject* co = c.lone_.get();
    co->setCollisionShape(c.shape());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // Static volumes sleep; whatever moves them refreshes their bounds.
    co->forceActivationState(ISLAND_SLEEPING);
    Entry* e = AddEntry(c.serial_, &c.gameObject(), co);
    e->collider = &c;
    e->trigger = c.isTrigger();
    e->owner = c.attachedRigidbody();
    e->hasRigidbody = e->owner != nullptr;
    PlaceLone(*e, true);
    world_->addCollisionObject(co, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    FileStatic(*e);
}

void PhysicsWorld::FileStatic(Entry& e) {
    const bool solid = e.collider && !e.trigger && !e.hasRigidbody;
    if (solid && !statics_.Contains(e.co)) {
        statics_.Insert(e.co);
    } else if (!solid) {
        statics_.Remove(e.co);
    }
}

void PhysicsWorld::Register(Collider& c) {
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

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    // It leaves whatever it touched without a word.
    Forget(c.serial_);
    if (c.lone_ && EntryOf(c.lone_.get())) RemoveEntry(c.lone_.get());
    Rigidbody* own = c.gameObject().GetComponent<Rigidbody>();
    if (own && own->registered_ &&
        std::find(own->parts_.begin(), own->parts_.end(), &c) != own->parts_.end()) {
        RebuildBody(*own);
    }
}

void PhysicsWorld::Refresh(Collider& c) {
    if (!c.registered_) return;
    Unregister(c);
    Register(c);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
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

    Entry* e = AddEntry(rb.serial_, &obj, body);
    e->rigidbody = &rb;
    e->owner = &rb;
    e->hasRigidbody = true;
    world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // addRigidBody hands every dynamic body the world's gravity.
    body->setGravity(rb.useGravity_ && !rb.kinematic_ ? Bt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.registered_) return;
    if (!rb.serial_) rb.serial_ = NextSerial();
    rb.registered_ = true;
    RebuildBody(rb);
    // Lone volumes below the body now move with it.
    RecheckCarried();
}

void PhysicsWorld::RecheckCarried() {
    for (auto& e : entries_) {
        if (!e->collider) continue;
        e->owner = e->collider->attachedRigidbody();
        e->hasRigidbody = e->owner != nullptr;
        FileStatic(*e);
    }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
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

void PhysicsWorld::Refresh(Rigidbody& rb) {
    if (rb.registered_) RebuildBody(rb);
}

// ---- transforms

bool PhysicsWorld::PlaceLone(Entry& e, bool force) {
    const engine::Transform& t = e.object->transform();
    if (!force && !t.ChangedSince(e.seenAt)) return false;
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
    return true;
}

void PhysicsWorld::SyncTransforms() {
    Sync(true);
}

void PhysicsWorld::SyncBody(Entry& e) {
    Rigidbody& rb = *e.rigidbody;
    btRigidBody* body = rb.body_.get();
    const engine::Transform& t = e.object->transform();
    if (!t.ChangedSince(e.seenAt)) return;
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

void PhysicsWorld::Sync(bool all) {
    if (all) {
        // Every entry, and the list of those a query must look at again:
        // bodies, and volumes that moved lately. The thousands of buildings
        // that never move wait for the step.
        awake_.clear();
        for (auto& ep : entries_) {
            Entry& e = *ep;
            if (e.collider) {
                if (!PlaceLone(e, false) && e.quiet < kQuietSteps) ++e.quiet;
            } else {
                SyncBody(e);
            }
            if (!e.collider || e.quiet < kQuietSteps) awake_.push_back(&e);
        }
        awakeStale_ = false;
        querySyncedAt_ = engine::Transform::Now();
        return;
    }
    // Nothing anywhere moved since everything was last put in place.
    const std::uint64_t now = engine::Transform::Now();
    if (!awakeStale_ && querySyncedAt_ == now) return;
    if (awakeStale_) {
        awake_.clear();
        for (auto& ep : entries_) {
            if (!ep->collider || ep->quiet < kQuietSteps) awake_.push_back(ep.get());
        }
        awakeStale_ = false;
    }
    // Every entry, whatever the query sees: a body's copy moves only past a
    // small dead band, so when it is brought up to date must not depend on
    // which queries happened to run.
    for (Entry* e : awake_) {
        if (e->collider) {
            PlaceLone(*e, false);
        } else {
            SyncBody(*e);
        }
    }
    querySyncedAt_ = now;
}

// ---- the step

void PhysicsWorld::Simulate(float dt) {
    if (dt <= 0.f) return;
    lastDt_ = dt;
    Sync(true);
    for (auto& ep : entries_) {
        Entry& e = *ep;
        if (e.rigidbody && !e.rigidbody->kinematic_) {
            const btRigidBody* body = e.rigidbody->body_.get();
            e.preVelocity = Glm(body->getLinearVelocity());
            e.stepPosition = e.lastPosition;
            // Where the step's collision pass sees it, for the triggers.
            e.prePosition = Glm(body->getWorldTransform().getOrigin());
            e.preRotation = Glm(body->getWorldTransform().getRotation());
            continue;
        }
        // Most of the city stands still: its speed is nought, its place kept.
        const glm::vec3& now = e.lastPosition;
        const glm::vec3& was = e.stepPosition;
        if (now == was) {
            e.preVelocity = glm::vec3(0.f);
            continue;
        }
        e.preVelocity = (now - was) / dt;
        e.stepPosition = now;
    }

    world_->stepSimulation(dt, 0, dt);
    ++steps_;

    // Dynamic bodies write their pose back.
    for (auto& ep : entries_) {
        Entry& e = *ep;
        if (!e.rigidbody || e.rigidbody->kinematic_) continue;
        btRigidBody* body = e.rigidbody->body_.get();
        if (!body->isActive()) continue;
        const btTransform& w = body->getWorldTransform();
        engine::Transform& t = e.object->transform();
        t.SetPosition(Glm(w.getOrigin()));
        t.SetRotation(Glm(w.getRotation()));
        e.lastPosition = t.position();
        e.lastRotation = t.rotation();
        e.stepPosition = e.lastPosition;
        e.seenAt = engine::Transform::Now();
    }

    CollectPairs(scratchTriggers_, scratchContacts_);

    pending_.clear();
    auto emit = [this](Kind kind, const Pair& p, float speed) {
        engine::GameObject& a = p.ca->gameObject();
        engine::GameObject& b = p.cb->gameObject();
        if (!AnyHandles(a, kind) && !AnyHandles(b, kind)) return;
        pending_.push_back({kind, p.a, p.b, engine::Ref<engine::GameObject>(&a),
                            engine::Ref<engine::GameObject>(&b), speed});
    };
    // Triggers: enter for new pairs, stay for kept ones, exit for those that
    // came apart; walked in serial order.
    {
        auto& was = triggerPairs_;
        auto& now = scratchTriggers_;
        std::size_t i = 0, j = 0;
        while (i < was.size() || j < now.size()) {
            if (j == now.size() || (i < was.size() && was[i] < now[j])) {
                emit(Kind::TriggerExit, was[i++], 0.f);
            } else if (i == was.size() || now[j] < was[i]) {
                emit(Kind::TriggerEnter, now[j++], 0.f);
            } else {
                emit(Kind::TriggerStay, now[j], 0.f);
                ++i;
                ++j;
            }
        }
        std::swap(was, now);
    }
    {
        auto& was = contactPairs_;
        auto& now = scratchContacts_;
        for (const Pair& p : now) {
            if (!std::binary_search(was.begin(), was.end(), p)) {
                emit(Kind::CollisionEnter, p, glm::length(p.ea->preVelocity - p.eb->preVelocity));
            }
        }
        std::swap(was, now);
    }
    Deliver(pending_);
}

namespace {

// A volume's place for the trigger test: a box as centre, axes and half
// sizes; anything else as its bounds, an upright box.
struct Volume {
    glm::vec3 center{0.f};
    glm::mat3 axes{1.f};
    glm::vec3 half{0.f};
};

Volume VolumeOf(const btCollisionShape* shape, const btTransform& pose) {
    Volume v;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        v.center = Glm(pose.getOrigin());
        const btMatrix3x3& b = pose.getBasis();
        for (int c = 0; c < 3; ++c) v.axes[c] = glm::vec3(b[0][c], b[1][c], b[2][c]);
        v.half = Glm(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        return v;
    }
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    v.center = Glm((lo + hi) * 0.5f);
    v.half = Glm((hi - lo) * 0.5f);
    return v;
}

// Whether two boxes overlap, by the separating axis test over their faces'
// normals and the cross products of their edges.
bool Overlap(const Volume& a, const Volume& b) {
    const glm::vec3 d = b.center - a.center;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    }
    const glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::abs(t[i]) >= a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) >= ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float tl = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tl >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

int PhysicsWorld::PartsOf(const Entry& e, std::array<Part, kMaxParts>& out) const {
    if (e.collider) {
        out[0] = {e.collider, &e.co->getWorldTransform(), e.co->getCollisionShape(), -1};
        return 1;
    }
    const auto* compound = static_cast<const btCompoundShape*>(e.co->getCollisionShape());
    const int n = std::min(compound->getNumChildShapes(), static_cast<int>(kMaxParts));
    for (int k = 0; k < n; ++k) {
        out[static_cast<std::size_t>(k)] = {e.rigidbody->colliderForChild(k), nullptr,
                                            compound->getChildShape(k), k};
    }
    return n;
}

void PhysicsWorld::CollectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts) {
    triggers.clear();
    contacts.clear();
    // Contacts from Bullet's manifolds.
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        Entry* e0 = EntryOf(m->getBody0());
        Entry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1 || e0->trigger || e1->trigger) continue;
        // The pair cache may hold a pair made before a layer changed.
        if (!LayersCollide(e0->object->layer(), e1->object->layer())) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kContactSlop) continue;
            Collider* c0 =
                e0->collider ? e0->collider : e0->rigidbody->colliderForChild(pt.m_index0);
            Collider* c1 =
                e1->collider ? e1->collider : e1->rigidbody->colliderForChild(pt.m_index1);
            if (!c0 || !c1) continue;
            Pair p = c0->serial_ < c1->serial_ ? Pair{c0->serial_, c1->serial_, c0, c1, e0, e1}
                                               : Pair{c1->serial_, c0->serial_, c1, c0, e1, e0};
            contacts.push_back(p);
        }
    }
    // Triggers by their volumes, among the broadphase's pairs: a trigger
    // needs no contact points, and Bullet's narrow phase spent most of a
    // city step finding them for walkers' capsules in sidewalk boxes.
    btOverlappingPairCache* cache = world_->getPairCache();
    const int np = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = np > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
    std::array<Part, kMaxParts> parts0, parts1;
    for (int i = 0; i < np; ++i) {
        Entry* e0 = EntryOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        Entry* e1 = EntryOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
        if (!e0 || !e1 || !(e0->trigger || e1->trigger)) continue;
        if (!LayersCollide(e0->object->layer(), e1->object->layer())) continue;
        // As Bullet's narrow phase would: a pair with nothing awake on
        // either side is not looked at again, and what touched stays so
        // (a car that fell asleep in a zone is still in it). A volume placed
        // since the last step counts as awake: a zone put where someone
        // stands asleep is entered.
        const bool still = !e0->co->isActive() && !e1->co->isActive() &&
                           e0->movedForStep != steps_ && e1->movedForStep != steps_;
        const int n0 = PartsOf(*e0, parts0), n1 = PartsOf(*e1, parts1);
        auto poseOf = [](const Entry& e, const Part& part) {
            if (part.pose) return *part.pose;
            // A body's part where the step's collision pass saw the body.
            const bool dynamic = !e.rigidbody->kinematic_;
            const btTransform body = dynamic ? btTransform(Bt(e.preRotation), Bt(e.prePosition))
                                             : e.co->getWorldTransform();
            const auto* compound = static_cast<const btCompoundShape*>(e.co->getCollisionShape());
            return body * compound->getChildTransform(part.child);
        };
        for (int a = 0; a < n0; ++a) {
            if (!parts0[a].collider) continue;
            const Volume va = VolumeOf(parts0[a].shape, poseOf(*e0, parts0[a]));
            for (int b = 0; b < n1; ++b) {
                if (!parts1[b].collider) continue;
                const Volume vb = VolumeOf(parts1[b].shape, poseOf(*e1, parts1[b]));
                if (!Overlap(va, vb)) continue;
                Collider* c0 = parts0[a].collider;
                Collider* c1 = parts1[b].collider;
                const Pair p = c0->serial_ < c1->serial_
                                   ? Pair{c0->serial_, c1->serial_, c0, c1, e0, e1}
                                   : Pair{c1->serial_, c0->serial_, c1, c0, e1, e0};
                if (still && !std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), p))
                    continue;
                triggers.push_back(p);
            }
        }
    }
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
    std::sort(contacts.begin(), contacts.end());
    contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
}

void PhysicsWorld::Deliver(std::vector<Pending>& events) {
    // Callbacks may switch objects off, destroy them or add components, so
    // each receiver is looked at again just before its call.
    std::vector<engine::Ref<engine::Component>>& receivers = receivers_;
    auto call = [&](Kind kind, engine::GameObject* to, engine::GameObject* other, float speed) {
        if (!to || !other || to->destroyed() || !to->activeInHierarchy()) return;
        receivers.clear();
        for (auto& c : to->components()) {
            if (c->Handles(kind)) receivers.emplace_back(c.get());
        }
        for (auto& r : receivers) {
            engine::Component* c = r.get();
            if (!c || !c->isActiveAndEnabled() || other->destroyed()) continue;
            switch (kind) {
                case Kind::TriggerEnter:
                    engine::CallGuarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    break;
                case Kind::TriggerStay:
                    engine::CallGuarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                    break;
                case Kind::TriggerExit:
                    engine::CallGuarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                    break;
                case Kind::CollisionEnter:
                    engine::CallGuarded(c, "OnCollisionEnter",
                                        [&] { c->OnCollisionEnter(*other, speed); });
                    break;
            }
        }
    };
    for (auto& ev : events) {
        call(ev.kind, ev.oa.get(), ev.ob.get(), ev.relativeSpeed);
        call(ev.kind, ev.ob.get(), ev.oa.get(), ev.relativeSpeed);
    }
    events.clear();
}

// ---- queries

namespace {

// What a query sees: its layers, triggers or not, and only objects that are
// switched on.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;
    const engine::GameObject* ignore = nullptr;  // with everything below it
    bool operator()(const PhysicsWorld::Entry& e) const {
        if (triggers == QueryTriggers::Ignore && e.trigger) return false;
        if (!InMask(mask, e.object->layer())) return false;
        if (ignore && (e.object == ignore || e.object->transform().IsChildOf(*ignore)))
            return false;
        return e.object->activeInHierarchy();
    }
    bool operator()(const btBroadphaseProxy* proxy) const {
        auto* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && (*this)(*e);
    }
};

struct SphereQuery : btCollisionWorld::ContactResultCallback {
    SphereQuery(const btCollisionObject* self, QueryFilter f,
                std::vector<std::pair<PhysicsWorld::Entry*, int>>& out)
        : query(self), filter(f), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() > 0.f) return 0;
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = firstIsQuery ? index1 : index0;
        if (auto* e = EntryOf(other)) hits.push_back({e, index});
        return 0;
    }
    const btCollisionObject* query;
    QueryFilter filter;
    std::vector<std::pair<PhysicsWorld::Entry*, int>>& hits;
};

// Every hit along a ray, into a list the world keeps for reuse.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(QueryFilter f, const StaticGeometry* filed, bool nearestOnly,
             std::vector<PhysicsWorld::RayHit>& out)
        : filter(f), statics(filed), closest(nearestOnly), hits(out) {}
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
        PhysicsWorld::RayHit h{r.m_collisionObject, r.m_hitFraction, Glm(n),
                               r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0};
        m_collisionObject = r.m_collisionObject;
        if (closest) {
            m_closestHitFraction = r.m_hitFraction;
            if (hits.empty()) {
                hits.push_back(h);
            } else {
                hits[0] = h;
            }
            return r.m_hitFraction;
        }
        hits.push_back(h);
        return m_closestHitFraction;
    }
    QueryFilter filter;
    const StaticGeometry* statics;
    bool closest;
    std::vector<PhysicsWorld::RayHit>& hits;
};

Collider* ColliderOf(const PhysicsWorld::Entry& e, int childIndex) {
    if (e.collider) return e.collider;
    return e.rigidbody ? e.rigidbody->colliderForChild(childIndex) : nullptr;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, triggers);
    return out;
}

int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                LayerMask mask, QueryTriggers triggers) {
    out.clear();
    if (!(radius > 0.f) || !std::isfinite(radius)) return 0;
    Sync(false);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    sphereHits_.clear();
    SphereQuery q(&probe, QueryFilter{mask, triggers}, sphereHits_);
    world_->contactTest(&probe, q);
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

bool PhysicsWorld::CheckSphere(glm::vec3 center, float radius, LayerMask mask,
                               QueryTriggers triggers) {
    return OverlapSphere(center, radius, checkScratch_, mask, triggers) > 0;
}

bool PhysicsWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers, bool nearestOnly, float& reach,
                           const engine::GameObject* ignore) {
    rayHits_.clear();
    const float len = glm::length(direction);
    if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
    const glm::vec3 dir = direction / len;
    // Bullet needs an end point; an endless ray ends beyond any city.
    reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    Sync(false);
    const glm::vec3 end = origin + dir * reach;
    const QueryFilter filter{mask, triggers, ignore};
    // The solid volumes that stand still through their grid, exactly; Bullet
    // would cast a general convex shape at every box along the way.
    staticHits_.clear();
    statics_.CastAll(origin, end, staticHits_);
    for (const StaticGeometry::Hit& h : staticHits_) {
        const Entry* e = EntryOf(h.object);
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
    // Everything else (bodies, what they carry, trigger volumes) from Bullet.
    RayQuery q(filter, &statics_, nearestOnly, rayHits_);
    if (nearestOnly && !rayHits_.empty()) q.m_closestHitFraction = rayHits_[0].fraction;
    world_->rayTest(Bt(origin), Bt(end), q);
    rayFrom_ = origin;
    rayDir_ = dir;
    return !rayHits_.empty();
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, true, reach)) return false;
    return NearestHit(reach, hit);
}

bool PhysicsWorld::RaycastPast(const engine::GameObject& ignore, glm::vec3 origin,
                               glm::vec3 direction, RaycastHit& hit, float maxDistance,
                               LayerMask mask, QueryTriggers triggers) {
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, true, reach, &ignore))
        return false;
    return NearestHit(reach, hit);
}

bool PhysicsWorld::NearestHit(float reach, RaycastHit& hit) const {
    const RayHit& h = rayHits_.front();
    const Entry* e = EntryOf(h.object);
    if (!e) return false;
    hit.distance = h.fraction * reach;
    hit.point = rayFrom_ + rayDir_ * hit.distance;
    hit.normal = glm::normalize(h.normal);
    hit.collider = ColliderOf(*e, h.child);
    hit.gameObject = e->object;
    return true;
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                                 float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, mask, triggers);
    return out;
}

int PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                             float maxDistance, LayerMask mask, QueryTriggers triggers) {
    out.clear();
    float reach = 0.f;
    if (!CastRay(origin, direction, maxDistance, mask, triggers, false, reach)) return 0;
    for (const RayHit& h : rayHits_) {
        const Entry* e = EntryOf(h.object);
        if (!e) continue;
        RaycastHit hit;
        hit.distance = h.fraction * reach;
        hit.point = rayFrom_ + rayDir_ * hit.distance;
        hit.normal = glm::normalize(h.normal);
        hit.collider = ColliderOf(*e, h.child);
        hit.gameObject = e->object;
        if (!hit.collider) continue;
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
        for (; j > 0 && hit.distance < out[j - 1].distance; --j) out[j] = out[j - 1];
        out[j] = hit;
    }
    return static_cast<int>(out.size());
}

}  // namespace physics
