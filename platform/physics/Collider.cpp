/*
 * Keeps a collider's Bullet shape and its place in the physics world in step with its settings.
 * Enabling registers it with PhysicsWorld and disabling takes it out. While it is registered, a
 * new trigger flag, centre or size makes the world drop it and add it again; otherwise the new
 * value waits for the next registration.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (registered_) gameObject().engine().Service<PhysicsWorld>().Refresh(*this);
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    if (registered_) gameObject().engine().Service<PhysicsWorld>().Refresh(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object and passes over a body that is not in the
    // world, so one further up can still be found.
    for (const engine::GameObject* o = &gameObject(); o; o = o->transform().parent()) {
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->inWorld()) return rb;
    }
    return nullptr;
}

glm::vec3 Collider::worldCenter() const {
    const engine::Transform& t = transform();
    return t.position() + t.rotation() * center_;
}

btCollisionShape* Collider::shape() {
    if (!shape_) shape_ = MakeShape();
    return shape_.get();
}

void Collider::ShapeChanged() {
    if (!registered_) {
        shape_.reset();
        return;
    }
    PhysicsWorld& world = gameObject().engine().Service<PhysicsWorld>();
    // Out of the world first: Bullet still points at the old shape.
    world.Unregister(*this);
    shape_.reset();
    world.Register(*this);
}

void Collider::OnEnable() {
    gameObject().engine().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Unregister(*this);
}

}  // namespace physics
