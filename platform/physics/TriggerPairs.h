#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/PhysicsEntry.h"

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btDispatcher;
class btTransform;

namespace physics {

class PhysicsWorld;
class StaticGeometry;

// The pairs of colliders touching after a step, and the callbacks they raise.
// Contacts come from Bullet's manifolds. Trigger volumes stay out of Bullet's
// broadphase; their pairs are decided by the volumes themselves, among what
// their bounds meet: the zones (trigger volumes no body carries) in their
// grid, the static solids in theirs, for each body or volume a body carries,
// and the bodies and volumes they carry among themselves, swept along x.
// Enter, stay and exit are raised after the step, walked in the serial order
// of the colliders.
class TriggerPairs {
  public:
    TriggerPairs(const PhysicsWorld& world, btDiscreteDynamicsWorld& bullet,
                 const StaticGeometry& statics, const StaticGeometry& zones);
    ~TriggerPairs();
    TriggerPairs(const TriggerPairs&) = delete;
    TriggerPairs& operator=(const TriggerPairs&) = delete;

    // After Bullet's step `step`: finds what touches (movers: every entry a
    // body moves).
    void Collect(long long step, const std::vector<PhysicsEntry*>& movers);
    // Raises trigger enter/stay/exit and collision enter.
    void Raise();
    // A collider left the world: it leaves whatever it touched without a word.
    void Forget(std::uint64_t serial);

  private:
    // Two colliders touching, by their serials (a < b). The entries are
    // those of the step that found the pair; only that step reads them.
    struct Pair {
        std::uint64_t a, b;
        Collider* ca;
        Collider* cb;
        PhysicsEntry* ea;
        PhysicsEntry* eb;
        // The poses of ea and eb the pair was found touching at (see
        // PhysicsEntry::volumeVersion); only trigger pairs carry them.
        std::uint64_t va = 0, vb = 0;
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
    // A collider of an entry with its shape and, for a lone volume, its
    // pose; a body's parts carry their child index instead.
    struct Part {
        Collider* collider;
        const btTransform* pose;
        const btCollisionShape* shape;
        int child;
    };
    static constexpr std::size_t kMaxParts = 16;
    static int PartsOf(const PhysicsEntry& e, std::array<Part, kMaxParts>& out);

    void CollectContacts();
    // The trigger pairs of what bodies move, with the volumes of the grid.
    void CollectNear(const std::vector<PhysicsEntry*>& movers, const StaticGeometry& grid,
                     PhysicsEntry::NearVolumes PhysicsEntry::*near, bool triggersOnly);
    // The trigger pairs of what bodies move among themselves.
    void CollectMoving(const std::vector<PhysicsEntry*>& movers);
    // Files the trigger pairs of two entries' colliders that touch. Returns
    // bit a set when part a of e0 touched, and kStillPassed when a still pair
    // was passed over unweighed.
    static constexpr std::uint32_t kStillPassed = 1u << 31;
    std::uint32_t Touching(PhysicsEntry& e0, PhysicsEntry& e1);
    static Pair MakePair(Collider* c0, Collider* c1, PhysicsEntry* e0, PhysicsEntry* e1,
                         std::uint64_t v0, std::uint64_t v1);
    // The number of the entry's pose for this step's trigger test: the last
    // one while the pose is bit for bit the same, a new one otherwise.
    std::uint64_t VolumeVersion(PhysicsEntry& e);
    void Deliver(std::vector<Pending>& events);

    const PhysicsWorld& world_;
    btDispatcher* dispatcher_;
    const StaticGeometry& statics_;
    const StaticGeometry& zones_;
    std::vector<btCollisionObject*> nearScratch_;
    struct Swept {
        glm::vec3 lo, hi;
        PhysicsEntry* entry;
    };
    std::vector<Swept> swept_;
    long long steps_ = 0;
    std::uint64_t volumeVersions_ = 0;
    // The first number VolumeVersion gives in the step being collected.
    std::uint64_t firstVersionOfStep_ = 1;
    std::vector<Pair> triggerPairs_;
    std::vector<Pair> contactPairs_;
    std::vector<Pair> scratchTriggers_, scratchContacts_;
    std::vector<Pending> pending_;
    std::vector<engine::Ref<engine::Component>> receivers_;
};

}  // namespace physics
