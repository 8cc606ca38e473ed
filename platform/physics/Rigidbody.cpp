/*
 * Keeps a body's settings in its own fields and carries them into Bullet's body while there is
 * one. Mass, the kinematic flag and gravity go through PhysicsWorld's Refresh; damping, the
 * rotation lock, speeds and forces are written to Bullet directly. Speeds are read from Bullet
 * while registered, otherwise from the fields.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics {

Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>()) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float mass) {
    // Put as a negation so that NaN is turned away along with zero and negative masses.
    if (!(mass > 0.f)) return;
    mass_ = mass;
    if (registered_) gameObject().engine().Service<PhysicsWorld>().Refresh(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    // The simulated speed lives in Bullet's body, so it is copied out before Refresh; going
    // kinematic then overwrites it with zero.
    if (registered_ && body_) velocity_ = Glm(body_->getLinearVelocity());
    kinematic_ = kinematic;
    if (kinematic) {
        velocity_ = glm::vec3(0.f);
        angularVelocity_ = glm::vec3(0.f);
    }
    if (registered_) gameObject().engine().Service<PhysicsWorld>().Refresh(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (registered_) gameObject().engine().Service<PhysicsWorld>().Refresh(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) body_->setAngularFactor(freeze ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    // Bullet takes both dampings in one call, so the other's stored value is passed again.
    if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->setDamping(drag_, angularDrag_);
}

glm::vec3 Rigidbody::velocity() const {
    return registered_ && body_ ? Glm(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (kinematic_) return;
    velocity_ = velocity;
    if (registered_ && body_) {
        body_->setLinearVelocity(Bt(velocity));
        // Setting a speed does not wake a sleeping body, and Bullet would not move it.
        body_->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return registered_ && body_ ? Glm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    if (kinematic_) return;
    angularVelocity_ = velocity;
    if (registered_ && body_) {
        body_->setAngularVelocity(Bt(velocity));
        body_->activate(true);
    }
}

void Rigidbody::AddForce(glm::vec3 force) {
    // Unlike a speed, a force is not kept for later: without a registered body it is dropped.
    if (kinematic_ || !registered_ || !body_) return;
    body_->applyCentralForce(Bt(force));
    body_->activate(true);
}

void Rigidbody::AddImpulse(glm::vec3 impulse) {
    if (kinematic_ || !registered_ || !body_) return;
    // Changes the speed at once, by impulse over mass: 10 on a mass of 5 adds 2.
    body_->applyCentralImpulse(Bt(impulse));
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint) {
    if (kinematic_ || !registered_ || !body_) return;
    // Bullet wants the arm from the centre of mass: centre (10,0,0) and point (12,0,0) give
    // (2,0,0).
    body_->applyForce(Bt(force), Bt(worldPoint) - body_->getCenterOfMassPosition());
    body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return registered_ && body_ && !body_->isActive();
}

Collider* Rigidbody::colliderForChild(int k) const {
    if (parts_.empty()) return nullptr;
    // With three parts, -1 or 3 gives the first.
    if (k < 0 || k >= static_cast<int>(parts_.size())) return parts_.front();
    return parts_[static_cast<std::size_t>(k)];
}

void Rigidbody::OnEnable() {
    gameObject().engine().Service<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Unregister(*this);
}

}  // namespace physics
