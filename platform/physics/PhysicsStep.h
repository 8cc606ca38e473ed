#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsEntry.h"

class btDiscreteDynamicsWorld;

namespace physics {

class BodyBuilder;
class TriggerPairs;

// One fixed step of the world: Bullet's copies brought to where the
// transforms are, Bullet's step, the dynamic bodies' poses written back, then
// the trigger and contact pairs and their callbacks. Queries between steps
// bring up to date only what may have moved (Sync(false)).
class PhysicsStep {
  public:
    // steps: the world's count of steps, which this advances.
    PhysicsStep(btDiscreteDynamicsWorld& world, BodyBuilder& bodies, TriggerPairs& pairs,
                long long& steps);

    void Simulate(float dt);
    // all: every entry, as a step does; otherwise the bodies and the volumes
    // that moved lately, as a query does.
    void Sync(bool all);

  private:
    btDiscreteDynamicsWorld* world_;
    BodyBuilder& bodies_;
    TriggerPairs& pairs_;
    std::vector<PhysicsEntry*> awake_;  // what a query syncs
    // What a body moves (bodies and the volumes they carry): the zones they
    // touch are found for these.
    std::vector<PhysicsEntry*> movers_;
    std::uint64_t querySyncedAt_ = 0;  // the transform count at the last query's sync
    long long& steps_;
};

}  // namespace physics
