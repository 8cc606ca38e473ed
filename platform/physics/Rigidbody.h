#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

class btRigidBody;
class btCompoundShape;
struct btDefaultMotionState;

namespace physics {

class Collider;
class PhysicsWorld;

// A body that the physics step moves. Its shape is every non-trigger collider
// on its own object. A dynamic body writes its pose into the transform after
// each step, and a transform moved by code moves the body (it keeps its
// velocity). A kinematic body is not moved by forces or contacts: it follows
// its transform, and its velocity is what that motion amounts to.
class Rigidbody : public engine::Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Keeps the body upright: contacts and torques do not turn it.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    float drag() const { return drag_; }  // linear damping, 0..1
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    // Newtons for one step; an impulse changes the velocity at once.
    void AddForce(glm::vec3 force);
    void AddImpulse(glm::vec3 impulse);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint);

    bool inWorld() const { return registered_; }
    // At rest and left out of the step until something moves or touches it;
    // a body out of the world is not asleep.
    bool IsSleeping() const;
    // Bullet's body, for the vehicle package; none before the body is first
    // enabled. The pointer stays the same for the component's life.
    btRigidBody* bulletBody() const { return body_.get(); }
    // The collider a hit on child shape k of the body stands for.
    Collider* colliderForChild(int k) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class BodyBuilder;
    friend class PhysicsStep;
    friend class TriggerPairs;
    friend class PhysicsQueries;

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btDefaultMotionState> motion_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;  // child k of the compound
    std::uint64_t serial_ = 0;
    bool registered_ = false;
    float mass_ = 1.f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    glm::vec3 velocity_{0.f};  // kept while the body is out of the world
    glm::vec3 angularVelocity_{0.f};
};

}  // namespace physics
