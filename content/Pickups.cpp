#include "content/Pickups.h"

#include <string>

#include <nlohmann/json.hpp>

#include "content/MissionPieces.h"
#include "game/missions/CashPickUp.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/packages/character/HealthItem.h"

using engine::GameObject;
using engine::Log;
using nlohmann::json;

namespace content {
namespace {

void CashPickup(engine::Engine& e, GameObject* world, const std::string& id, glm::vec3 at,
                const json& p) {
    auto* cash = Zone(e, "CashPickUp" + id, world, at, glm::vec3(2.f))->AddComponent<CashPickUp>();
    cash->value = p.value("value", 20);
    cash->WithAd = p.value("withAd", false);
}

void HealthPickup(engine::Engine& e, GameObject* world, const std::string& id, glm::vec3 at) {
    GameObject* o = Zone(e, "HealthPickUp" + id, world, at, glm::vec3(2.f));
    auto* item = o->AddComponent<packages::HealthItem>();
    engine::Ref<GameObject> self = o;
    item->OnReached.Add([self] {
        UiManager* hud = UiManager::Instance();
        if (hud && self) hud->EnableGetHealthPanel(self.get());
    });
}

void GunPickup(engine::Engine& e, GameObject* world, const std::string& id, glm::vec3 at,
               const json& p) {
    GameObject* o = Zone(e, "GunPickUp" + id, world, at, glm::vec3(2.f));
    auto* gun = o->AddComponent<packages::GenericActionTrigger>();
    gun->WithAd = p.value("withAd", false);
    gun->actionAnimation = "PickUp";
    std::string weapon = p.value("weapon", std::string("Pistol"));
    engine::Ref<GameObject> self = o;
    // The action key in the pickup asks the HUD; the action itself (free,
    // paid or watched for) gives the gun.
    gun->OnPressActionInput.Add([] {
        if (UiManager* hud = UiManager::Instance()) hud->PickGunTrigger();
    });
    gun->OnDoAction.Add([self, weapon] {
        Log::Debug("Missions: " + weapon + " picked up");
        if (self) self->SetActive(false);
    });
}

}  // namespace

void BuildPickups(engine::Engine& e, GameObject* world, const json& list) {
    int n = 0;
    for (const json& p : list) {
        std::string kind = p.value("kind", std::string());
        std::string id = std::to_string(n++);
        glm::vec3 at = Vec(p.value("position", json()));
        if (kind == "cash") {
            CashPickup(e, world, id, at, p);
        } else if (kind == "health") {
            HealthPickup(e, world, id, at);
        } else if (kind == "gun") {
            GunPickup(e, world, id, at, p);
        } else {
            Log::Error("Missions: unknown pickup \"" + kind + "\" skipped");
        }
    }
}

}  // namespace content
