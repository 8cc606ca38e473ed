#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {
class GameObject;
}

namespace physics {

class Collider;
class Rigidbody;

// What a Bullet object stands for; its user pointer points here.
struct PhysicsEntry {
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
    // The pose the trigger test last read for this entry's volumes (a body's
    // pose before the step, or Bullet's copy), and a number no other pose of
    // any entry is given: a pair whose two numbers are those it last touched
    // with touches still, without its volumes being weighed again.
    float volumePose[12] = {};
    std::uint64_t volumeVersion = 0;
    long long volumeStep = -1;
    // A trigger volume, which stays out of Bullet's broadphase: its bounds
    // where it stands.
    glm::vec3 boundsLo{0.f}, boundsHi{0.f};
    // What a body moves keeps the volumes of a grid (the zones, the static
    // solids) whose bounds meet a box somewhat wider than its own, as the
    // grid stood at `epoch`. While its bounds stay inside that box no other
    // volume of the grid can touch it, so the grid is searched again only
    // when it has gone some way.
    // With them, what the trigger test found for each at the entry's pose
    // numbered `version` and the item's pose numbered itemVersion: bit k set
    // when part k of the entry touched it, kUnweighed when it was not
    // weighed. While both poses stay those, the finding holds.
    struct NearVolumes {
        static constexpr int kRoom = 12;
        static constexpr std::uint32_t kUnweighed = 1u << 31;
        btCollisionObject* items[kRoom] = {};
        std::uint32_t touching[kRoom] = {};
        std::uint64_t itemVersion[kRoom] = {};
        int count = 0;
        std::uint64_t epoch = 0;
        std::uint64_t version = 0;
        glm::vec3 lo{0.f}, hi{0.f};
    };
    NearVolumes nearZones, nearSolids;
};

inline PhysicsEntry* EntryOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsEntry*>(co->getUserPointer()) : nullptr;
}

}  // namespace physics
