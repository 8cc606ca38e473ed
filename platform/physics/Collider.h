#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace physics {

class PhysicsWorld;
class Rigidbody;

// The base of every collider. A collider is enabled when its component is;
// a disabled collider (or one on an inactive object) is not in the world, and
// leaves the trigger volumes it was in without an exit callback: an exit is
// a collider moving out, and a switched-off one has not moved.
class Collider : public engine::Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's frame.
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);

    // The rigid body that moves this collider: one on its own object or the
    // nearest ancestor's, none for a static collider.
    Rigidbody* attachedRigidbody() const;
    glm::vec3 worldCenter() const;
    bool inWorld() const { return registered_; }

    // The Bullet shape, built on first use and after a change of size.
    btCollisionShape* shape();

  protected:
    Collider();
    virtual std::unique_ptr<btCollisionShape> MakeShape() = 0;
    // Subclasses call it after a change of size.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class BodyBuilder;
    friend class PhysicsStep;
    friend class TriggerPairs;
    friend class PhysicsQueries;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> lone_;  // when it is not part of a body
    std::uint64_t serial_ = 0;
    bool trigger_ = false;
    bool registered_ = false;
    glm::vec3 center_{0.f};
};

}  // namespace physics
