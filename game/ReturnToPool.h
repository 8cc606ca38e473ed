#pragma once

#include "game/PoolManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// Sits on a pooled object and gives it back to its pool after a delay, for
// riders thrown out of vehicles and for scene events that clear things away.
class ReturnToPool : public engine::Component {
  public:
    PoolManager::PoolKey poolKey = PoolManager::PoolKey::NPC;
    float ReturnToPoolTime = 10.f;  // seconds of game time

    void ReturnObjectToPool();

  private:
    engine::Routine ReturnAfterDelay();
};
