/*
 * Reacts to objects whose tag counts by raising PickedUp, then returns cash without an ad to the
 * pool. Cash with an ad is not returned here.
 */
#include "game/missions/CashPickUp.h"

#include "game/PoolManager.h"
#include "game/missions/TriggerEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Signals.h"

void CashPickUp::OnTriggerEnter(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    gameObject().engine().Service<engine::Signals>().Emit(PickedUp{value, WithAd, gameObject()});
    if (!WithAd) {
        if (PoolManager* pools = PoolManager::Instance.get()) {
            pools->ReturnObjectToPool(PoolManager::PoolKey::CashPickUp, &gameObject());
        }
    }
}
