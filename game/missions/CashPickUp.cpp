/*
 * Turns the touch of a tagged object into a cash call on the HUD, then returns plain cash to its
 * pool; an ad offer is not returned here.
 */
#include "game/missions/CashPickUp.h"

#include "game/PoolManager.h"
#include "game/missions/TriggerEvents.h"
#include "game/ui/UiManager.h"

void CashPickUp::OnTriggerEnter(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    if (UiManager* hud = UiManager::Instance()) hud->CashPickUp(value, WithAd, &gameObject());
    if (!WithAd) {
        if (PoolManager* pools = PoolManager::Instance.get()) {
            pools->ReturnObjectToPool(PoolManager::PoolKey::CashPickUp, &gameObject());
        }
    }
}
