#include "platform/physics/PhysicsStep.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/BodyBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerPairs.h"

namespace physics {

namespace {
// Steps a static volume must stand still before queries stop checking it.
constexpr int kQuietSteps = 50;
}  // namespace

PhysicsStep::PhysicsStep(btDiscreteDynamicsWorld& world, BodyBuilder& bodies, TriggerPairs& pairs,
                         long long& steps)
    : world_(&world), bodies_(bodies), pairs_(pairs), steps_(steps) {}

void PhysicsStep::Sync(bool all) {
    if (all) {
        // Every entry, and the list of those a query must look at again:
        // bodies, and volumes that moved lately. The thousands of buildings
        // that never move wait for the step.
        awake_.clear();
        movers_.clear();
        for (auto& ep : bodies_.entries()) {
            PhysicsEntry& e = *ep;
            // What did not move is passed over here, without a call for
            // each of the city's volumes.
            const bool moved = e.object->transform().ChangedSince(e.seenAt);
            if (e.collider) {
                if (!(moved && bodies_.PlaceLone(e, false)) && e.quiet < kQuietSteps) ++e.quiet;
            } else if (moved) {
                bodies_.SyncBody(e);
            }
            if (!e.collider || e.quiet < kQuietSteps) awake_.push_back(&e);
            if (e.hasRigidbody) movers_.push_back(&e);
        }
        bodies_.TakeChanged();
        querySyncedAt_ = engine::Transform::Now();
        return;
    }
    // Nothing anywhere moved since everything was last put in place.
    const std::uint64_t now = engine::Transform::Now();
    const bool stale = bodies_.TakeChanged();
    if (!stale && querySyncedAt_ == now) return;
    if (stale) {
        awake_.clear();
        for (auto& ep : bodies_.entries()) {
            if (!ep->collider || ep->quiet < kQuietSteps) awake_.push_back(ep.get());
        }
    }
    // Every entry, whatever the query sees: a body's copy moves only past a
    // small dead band, so when it is brought up to date must not depend on
    // which queries happened to run.
    for (PhysicsEntry* e : awake_) {
        if (!e->object->transform().ChangedSince(e->seenAt)) continue;
        if (e->collider) {
            bodies_.PlaceLone(*e, false);
        } else {
            bodies_.SyncBody(*e);
        }
    }
    querySyncedAt_ = now;
}

void PhysicsStep::Simulate(float dt) {
    if (dt <= 0.f) return;
    Sync(true);
    // Only what Sync just found awake can have moved since the last step: a
    // volume that has stood still for kQuietSteps steps had its speed set to
    // nought long ago.
    for (PhysicsEntry* ep : awake_) {
        PhysicsEntry& e = *ep;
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
    for (PhysicsEntry* ep : awake_) {
        PhysicsEntry& e = *ep;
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

    pairs_.Collect(steps_, movers_);

    pairs_.Raise();
}

}  // namespace physics
