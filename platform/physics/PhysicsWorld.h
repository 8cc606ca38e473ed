#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/StaticGeometry.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;
class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace physics {
class BodyBuilder;
class PhysicsQueries;
class PhysicsStep;
class TriggerPairs;
}  // namespace physics

namespace physics {

// The scene's physics, over Bullet's discrete dynamics world, split as Bullet
// splits it: the bodies and volumes Bullet holds (BodyBuilder), the step
// (PhysicsStep), the trigger and contact pairs after it (TriggerPairs), and
// the queries (PhysicsQueries); this class owns Bullet's objects and offers
// what the components and the game call. It steps only in
// the engine's fixed step (0.02 s of game time), so a time scale of 0 freezes
// it. Trigger and collision callbacks are gathered during the step and raised
// after it, on the main thread, ordered by the creation order of the colliders
// and bodies involved, so a seeded run is repeatable.
//
// Colliders on an object that carries a rigid body form that body's shape
// (trigger colliders excepted: they stay separate volumes that move with it).
// Every other collider is a static volume that follows its transform.
// Sizes are world metres; object scale is not applied.
class PhysicsWorld : public engine::EngineService {
  public:
    explicit PhysicsWorld(engine::Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, made on first use.
    static PhysicsWorld& Current();

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(glm::vec3 gravity);

    // The collision matrix: pairs of layers whose colliders pass through each
    // other and raise no contacts or triggers. Everything collides by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Colliders touching the sphere, in creation order.
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                         LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a list the caller keeps, so a query made every frame
    // costs no allocation once the list has grown; returns the count.
    int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    bool CheckSphere(glm::vec3 center, float radius, LayerMask mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Collide);
    // The nearest hit along the ray within maxDistance; direction need not be
    // unit length.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    bool Raycast(glm::vec3 origin, glm::vec3 direction,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // The nearest hit, looking through `ignore` and every object below it: a
    // vehicle looking ahead past its own body and whoever rides it.
    bool RaycastPast(const engine::GameObject& ignore, glm::vec3 origin, glm::vec3 direction,
                     RaycastHit& hit, float maxDistance, LayerMask mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Collide);

    // Every hit along the ray within maxDistance, nearest first, one per
    // collider.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    int RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // One simulation step of dt seconds, then the callbacks. The engine calls
    // it in every fixed step; benchmarks may call it directly.
    void Simulate(float dt);
    // Moves Bullet's copies of every collider and body to where their
    // transforms are now. The step does it first. Queries do it too, for
    // bodies and for static volumes that moved in the last second; a static
    // volume that stood still longer and is then moved by code is found at
    // its new place from the next step on (or after this call).
    void SyncTransforms();

    // The solid volumes no body carries, filed for short rays (a wheel's, a
    // car's look ahead); placed where they stood at the last step or query.
    const StaticGeometry& staticGeometry() const { return statics_; }
    // The trigger volumes no body carries, which stay out of Bullet's
    // broadphase: the few bodies that move look them up here.
    const StaticGeometry& zones() const { return zones_; }

    long long stepCount() const;
    std::size_t bodyCount() const;
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    engine::Engine& engine() { return engine_; }

    // ---- used by the physics components
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    // A registered collider's shape, size or trigger flag changed.
    void Refresh(Collider& collider);
    // A registered body's mass, kinematic flag or gravity changed.
    void Refresh(Rigidbody& body);
    std::uint64_t NextSerial();
    bool LayersCollide(int layerA, int layerB) const;
    // Whether two entries may touch at all: the pairs Bullet's broadphase and
    // the zones' grid keep.
    bool Pairable(const PhysicsEntry& a, const PhysicsEntry& b) const;

  private:
    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    glm::vec3 gravity_{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> ignore_{};  // bit b of row a: a and b ignore each other
    StaticGeometry statics_;
    StaticGeometry zones_{StaticGeometry::SlotIndex::Second};
    // The four concerns, along Bullet's own lines; each is its class's file.
    std::unique_ptr<TriggerPairs> pairs_;
    std::unique_ptr<PhysicsStep> step_;
    std::unique_ptr<BodyBuilder> bodies_;
    std::unique_ptr<PhysicsQueries> queries_;
    long long steps_ = 0;
};

}  // namespace physics
