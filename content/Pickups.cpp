/*
 * Puts the pickups of the list into the world as trigger zones, 2 units each way, with the
 * component for their kind. BuildPickups chooses the maker by kind; cash is set up by fields
 * alone, while health and guns add handlers that run later, when the component raises its event.
 */
#include "content/Pickups.h"

#include <string>

#include "content/MissionPieces.h"
#include "game/missions/CashPickUp.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/packages/character/HealthItem.h"

using engine::GameObject;
using engine::Log;

namespace content {
namespace {

void CashPickup(engine::Engine& e, GameObject* world, const std::string& id,
                const MissionPickup& p) {
    auto* cash =
        Zone(e, "CashPickUp" + id, world, p.position, glm::vec3(2.f))->AddComponent<CashPickUp>();
    cash->value = p.value;
    cash->WithAd = p.withAd;
}

void HealthPickup(engine::Engine& e, GameObject* world, const std::string& id, glm::vec3 at) {
    GameObject* o = Zone(e, "HealthPickUp" + id, world, at, glm::vec3(2.f));
    auto* item = o->AddComponent<packages::HealthItem>();
    // A Ref, not the raw pointer, lets the handler test that the pickup still exists when the
    // event comes. The HUD is looked up at that moment too, since there may be none.
    engine::Ref<GameObject> self = o;
    item->OnReached.Add([self] {
        UiManager* hud = UiManager::Instance();
        if (hud && self) hud->EnableGetHealthPanel(self.get());
    });
}

void GunPickup(engine::Engine& e, GameObject* world, const std::string& id,
               const MissionPickup& p) {
    GameObject* o = Zone(e, "GunPickUp" + id, world, p.position, glm::vec3(2.f));
    auto* gun = o->AddComponent<packages::GenericActionTrigger>();
    gun->WithAd = p.withAd;
    gun->actionAnimation = "PickUp";
    // Copied, so the handler does not depend on `p`, which belongs to the caller's list.
    const std::string weapon = p.weapon;
    engine::Ref<GameObject> self = o;
    // The action key in the pickup asks the HUD; the action itself (free,
    // paid or watched for) gives the gun.
    gun->OnPressActionInput.Add([] {
        if (UiManager* hud = UiManager::Instance()) hud->PickGunTrigger();
    });
    gun->OnDoAction.Add([self, weapon] {
        Log::Debug("Missions: " + weapon + " picked up");
        // The object is switched off, not destroyed.
        if (self) self->SetActive(false);
    });
}

}  // namespace

void BuildPickups(engine::Engine& e, GameObject* world, const std::vector<MissionPickup>& pickups) {
    int n = 0;
    for (const MissionPickup& p : pickups) {
        // Every entry uses up a number, a skipped one too: cash, health, cash become CashPickUp0,
        // HealthPickUp1 and CashPickUp2.
        std::string id = std::to_string(n++);
        if (p.kind == "cash") {
            CashPickup(e, world, id, p);
        } else if (p.kind == "health") {
            HealthPickup(e, world, id, p.position);
        } else if (p.kind == "gun") {
            GunPickup(e, world, id, p);
        } else {
            Log::Error("Missions: unknown pickup \"" + p.kind + "\" skipped");
        }
    }
}

}  // namespace content
