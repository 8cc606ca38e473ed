#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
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

// The scene's physics, over Bullet's discrete dynamics world. It steps only in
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

    long long stepCount() const { return steps_; }
    std::size_t bodyCount() const { return entries_.size(); }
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
    std::uint64_t NextSerial() { return ++serialSeq_; }
    bool LayersCollide(int layerA, int layerB) const;

    // What a Bullet object stands for; its user pointer points here.
    struct Entry {
        std::uint64_t serial = 0;
        engine::GameObject* object = nullptr;
        Rigidbody* rigidbody = nullptr;  // the entry is this body's
        Collider* collider = nullptr;    // the entry is this lone collider's
        btCollisionObject* co = nullptr;
        bool trigger = false;
        bool hasRigidbody = false;   // a body moves it (its own or an ancestor's)
        Rigidbody* owner = nullptr;  // that body, or the entry's own
        glm::vec3 lastPosition{0.f};
        glm::quat lastRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 stepPosition{0.f};  // where the last step left it
        glm::vec3 preVelocity{0.f};
        // A dynamic body's pose when the step began.
        glm::vec3 prePosition{0.f};
        glm::quat preRotation{1.f, 0.f, 0.f, 0.f};
        int quiet = 0;               // steps a static volume has stood still
        long long movedForStep = 0;  // a lone volume: the step that first sees its last move
        // The transform count when its pose was last read: while nothing up
        // its chain changed since, Bullet's copy is still where it stands.
        std::uint64_t seenAt = 0;
    };
    // One hit of a ray as Bullet reports it.
    struct RayHit {
        const btCollisionObject* object;
        float fraction;
        glm::vec3 normal;
        int child;
    };

  private:
    // Two colliders touching, by their serials (a < b). The entries are
    // those of the step that found the pair; only that step reads them.
    struct Pair {
        std::uint64_t a, b;
        Collider* ca;
        Collider* cb;
        Entry* ea;
        Entry* eb;
        friend bool operator<(const Pair& x, const Pair& y) {
            return x.a != y.a ? x.a < y.a : x.b < y.b;
        }
        friend bool operator==(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }
    };
    using Kind = engine::ContactCallback;
    struct Pending {
        Kind kind;
        std::uint64_t a, b;
        engine::Ref<engine::GameObject> oa, ob;
        float relativeSpeed;
    };

    Entry* AddEntry(std::uint64_t serial, engine::GameObject* object, btCollisionObject* co);
    void RemoveEntry(btCollisionObject* co);
    Entry* FindEntry(const btCollisionObject* co) const;
    void AddLoneCollider(Collider& collider);
    void RebuildBody(Rigidbody& body);
    void Forget(std::uint64_t serial);
    void RecheckCarried();
    // Files a lone collider's volume for the static rays, or takes it out,
    // as it is solid and carried by no body or not.
    void FileStatic(Entry& e);
    // Where the entry of `serial` stands, or would stand, in entries_.
    std::vector<std::unique_ptr<Entry>>::iterator EntryAt(std::uint64_t serial);
    bool PlaceLone(Entry& e, bool force);
    void Sync(bool all);
    void SyncBody(Entry& e);
    void CollectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts);
    // A collider of an entry with its shape and, for a lone volume, its
    // pose; a body's parts carry their child index instead.
    struct Part {
        Collider* collider;
        const btTransform* pose;
        const btCollisionShape* shape;
        int child;
    };
    static constexpr std::size_t kMaxParts = 16;
    int PartsOf(const Entry& e, std::array<Part, kMaxParts>& out) const;
    void Deliver(std::vector<Pending>& events);
    bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                 QueryTriggers triggers, bool nearestOnly, float& reach,
                 const engine::GameObject* ignore = nullptr);
    bool NearestHit(float reach, RaycastHit& hit) const;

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
    std::vector<std::unique_ptr<Entry>> entries_;  // by serial
    std::vector<std::unique_ptr<Entry>> spare_;    // removed, for the next AddEntry
    std::vector<Entry*> awake_;                    // what a query syncs
    bool awakeStale_ = true;
    std::uint64_t querySyncedAt_ = 0;  // the transform count at the last query's sync
    std::vector<Pair> triggerPairs_;
    std::vector<Pair> contactPairs_;
    std::vector<Pair> scratchTriggers_, scratchContacts_;
    std::vector<Pending> pending_;
    std::vector<engine::Ref<engine::Component>> receivers_;
    std::vector<std::pair<Entry*, int>> sphereHits_;
    std::vector<Collider*> checkScratch_;
    std::vector<RayHit> rayHits_;
    std::vector<StaticGeometry::Hit> staticHits_;
    glm::vec3 rayFrom_{0.f}, rayDir_{0.f};
    std::uint64_t serialSeq_ = 0;
    long long steps_ = 0;
    float lastDt_ = 0.02f;
};

}  // namespace physics
