#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsEntry.h"

class btDiscreteDynamicsWorld;

namespace engine {
class GameObject;
}

namespace physics {

class Collider;
class Rigidbody;
class StaticGeometry;
class TriggerPairs;

// What Bullet holds for each collider and body: a lone collision object for a
// collider no body carries, a rigid body with a compound of its object's
// colliders otherwise. It makes, rebuilds and removes them as components come
// and go, files the solid ones no body carries for the static rays, keeps
// trigger volumes out of Bullet's broadphase (those no body carries in the
// zones' grid), and puts Bullet's copies where the transforms are.
class BodyBuilder {
  public:
    using Entries = std::vector<std::unique_ptr<PhysicsEntry>>;

    BodyBuilder(btDiscreteDynamicsWorld& world, StaticGeometry& statics, StaticGeometry& zones,
                TriggerPairs& pairs, const glm::vec3& gravity, const long long& steps);
    ~BodyBuilder();
    BodyBuilder(const BodyBuilder&) = delete;
    BodyBuilder& operator=(const BodyBuilder&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Refresh(Collider& collider);
    void Refresh(Rigidbody& body);
    std::uint64_t NextSerial() { return ++serialSeq_; }

    // Every entry, by serial.
    const Entries& entries() const { return entries_; }
    // The trigger volumes bodies carry (out of Bullet's broadphase).
    const std::vector<PhysicsEntry*>& carriedTriggers() const { return carried_; }
    // Whether an entry came or went since the last call.
    bool TakeChanged() {
        const bool was = changed_;
        changed_ = false;
        return was;
    }

    // Puts a lone volume's Bullet copy where its transform is, for a caller
    // that found the transform changed since e.seenAt; false when its pose is
    // the same after all (force: place it whatever it did).
    bool PlaceLone(PhysicsEntry& e, bool force);
    // The same for a body, which wakes when it moved.
    void SyncBody(PhysicsEntry& e);

  private:
    PhysicsEntry* AddEntry(std::uint64_t serial, engine::GameObject* object, btCollisionObject* co);
    void RemoveEntry(btCollisionObject* co);
    void AddLoneCollider(Collider& collider);
    void RebuildBody(Rigidbody& body);
    void RecheckCarried();
    // Files a lone collider's volume for the static rays, or takes it out,
    // as it is solid and carried by no body or not; a trigger volume leaves
    // Bullet's broadphase, for the zones' grid when no body carries it.
    void FileStatic(PhysicsEntry& e);
    // Where the entry of `serial` stands, or would stand, in entries_.
    Entries::iterator EntryAt(std::uint64_t serial);

    btDiscreteDynamicsWorld* world_;
    StaticGeometry& statics_;
    StaticGeometry& zones_;
    TriggerPairs& pairs_;
    const glm::vec3& gravity_;
    const long long& steps_;
    Entries entries_;  // by serial
    Entries spare_;    // removed, for the next AddEntry
    std::vector<PhysicsEntry*> carried_;
    bool changed_ = true;
    std::uint64_t serialSeq_ = 0;
};

}  // namespace physics
