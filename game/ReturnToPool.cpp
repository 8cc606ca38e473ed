#include "game/ReturnToPool.h"

#include "platform/engine/Log.h"

void ReturnToPool::ReturnObjectToPool() {
    StartRoutine(ReturnAfterDelay());
}

engine::Routine ReturnToPool::ReturnAfterDelay() {
    co_await engine::WaitSeconds{ReturnToPoolTime};
    PoolManager* pools = PoolManager::Instance.get();
    if (!pools) {
        // The scene that owned the pools is gone; the object stays where it is.
        engine::Log::Debug("ReturnToPool: no pool manager; " + gameObject().name() +
                           " not returned");
        co_return;
    }
    pools->ReturnObjectToPool(poolKey, &gameObject());
}
