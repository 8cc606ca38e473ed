#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/PhysicsEntry.h"

class btCollisionDispatcher;
class btCollisionShape;
class btTransform;

namespace physics {

class PhysicsWorld;
class StaticGeometry;
class TriggerZones;

// The pairs of colliders touching after a step, and the callbacks they raise.
// Contacts come from Bullet's manifolds. Trigger pairs are decided by the
// volumes themselves: the candidates are the zones filed around each body
// that is awake or was moved (TriggerZones), the city around a trigger a body
// carries (StaticGeometry), the bodies beside it, and the pairs that touched
// last step while nothing on either side moved. Enter, stay and exit are
// raised after the step, walked in the serial order of the colliders.
class TriggerPairs {
  public:
    TriggerPairs(const PhysicsWorld& world, btCollisionDispatcher& dispatcher,
                 const StaticGeometry& statics, const TriggerZones& zones);
    ~TriggerPairs();
    TriggerPairs(const TriggerPairs&) = delete;
    TriggerPairs& operator=(const TriggerPairs&) = delete;

    // The entries a step looks at for triggers: those a body moves, and the
    // lone volumes placed since the last step. PhysicsStep fills them while
    // it brings Bullet's copies up to date.
    std::vector<PhysicsEntry*>& movers() { return movers_; }
    std::vector<PhysicsEntry*>& placed() { return placed_; }

    // After Bullet's step `step`: finds what touches, then raises trigger
    // enter/stay/exit and collision enter.
    void Collect(long long step);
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
    // The trigger pairs of two entries, by their volumes.
    void Consider(PhysicsEntry& e0, PhysicsEntry& e1);
    void Deliver(std::vector<Pending>& events);

    const PhysicsWorld& world_;
    btCollisionDispatcher* dispatcher_;
    const StaticGeometry& statics_;
    const TriggerZones& zones_;
    long long steps_ = 0;
    std::vector<PhysicsEntry*> movers_, placed_, carried_;
    std::vector<btCollisionObject*> near_;
    std::vector<Pair> triggerPairs_;
    std::vector<Pair> contactPairs_;
    std::vector<Pair> scratchTriggers_, scratchContacts_;
    std::vector<Pending> pending_;
    std::vector<engine::Ref<engine::Component>> receivers_;
};

}  // namespace physics
