/*
 * Lends the HUD two callbacks while a matching object is in the trigger; the HUD gives the gun by
 * calling back into Give.
 */
#include "game/ui/GunPickUp.h"

#include "game/ui/UiManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

void GunPickUp::OnTriggerEnter(engine::GameObject& other) {
    if (other.tag() != Tag) return;
    UiManager* hud = UiManager::Instance();
    if (!hud) return;
    // The HUD stores these callbacks beyond this call, so they hold a Ref and test it before use.
    engine::Ref<GunPickUp> self = this;
    hud->GenericactionWithAd = [self] { return self && self->WithAd; };
    hud->Genericaction = [self] {
        if (self) self->Give();
    };
    // Called last, when both slots already describe this gun.
    hud->PickGunTrigger();
}

void GunPickUp::OnTriggerExit(engine::GameObject& other) {
    if (other.tag() != Tag) return;
    // Out of reach: the HUD no longer gives this one.
    if (UiManager* hud = UiManager::Instance()) {
        hud->Genericaction = nullptr;
        hud->GenericactionWithAd = nullptr;
    }
}

void GunPickUp::Give() {
    OnPickUp.Invoke();
    ++actionsPlayed_;
    engine::Log::Debug("GunPickUp: " + Weapon + " picked up");
    gameObject().SetActive(false);
}
