/*
 * Prepares the HUD for the missions' pickup offers: it finds or builds the HUD, adds the buttons
 * and particles of the cash, health and gun offers, and links them to the player. The same pass
 * gives the phone its hold on the player's speeds and jump. Links and particles that are already
 * set are kept, and callbacks hold Refs so that they do nothing once their target is gone.
 */
#include "content/HudAdWiring.h"

#include <memory>

#include "content/CityHud.h"
#include "content/MissionPieces.h"
#include "game/BGMusicManager.h"
#include "game/GameManager.h"
#include "game/ui/MobileManager.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/GenericAction.h"
#include "platform/packages/character/ThirdPersonController.h"

using engine::GameObject;
using engine::Log;

namespace content {
namespace {

// The countdown's warning plays on the music manager's timer source.
void TimerWarningClip() {
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        media::AudioSource* timer = music->SfxTimerSource.get();
        // A clip already on the source is kept; the default is set only where there is none.
        if (timer && !timer->clip()) {
            timer->SetClip(std::make_shared<const media::AudioClip>("mission_timer", 15.f));
        }
    }
}

// Prefers the HUD already in the scene and builds one only when there is none, so two don't
// compete. The result can still be null, which is logged as an error and which the caller has to
// check.
UiManager* FindOrBuildHud(engine::Engine& e) {
    UiManager* hud = UiManager::Instance();
    if (!hud) {
        // A gameplay scene without its HUD would offer missions to no one.
        Log::Debug("Missions: no HUD in the scene, building the city HUD");
        hud = BuildHud(e);
    }
    if (!hud) Log::Error("Missions: no HUD for the pickup offers");
    return hud;
}

void OfferButtons(engine::Engine& e, UiManager* hud) {
    // Adds one button to a panel and ties it to a UiManager method given as a member pointer. A
    // panel that is not set is skipped, so a HUD with only some of the offers still gets the
    // buttons for those.
    auto wire = [&](const engine::Ref<GameObject>& panel, const char* name,
                    void (UiManager::*op)()) {
        GameObject* parent = panel.get();
        if (!parent) return;
        engine::Ref<UiManager> ref = hud;
        Button(e, name, parent, [ref, op] {
            if (UiManager* h = ref.get()) (h->*op)();
        });
    };
    wire(hud->cashOffer.GetCashAdPanel, "GetCashButton", &UiManager::GetCashwithAD);
    wire(hud->cashOffer.GetCashAdPanel, "AvoidCashButton", &UiManager::AvoidGetCash);
    wire(hud->healthOffer.GetHealthPanel, "HealthAdButton", &UiManager::GethealthWithAd);
    wire(hud->healthOffer.GetHealthPanel, "HealthCoinsButton", &UiManager::GethealthWithCoins);
    wire(hud->healthOffer.GetHealthPanel, "AvoidHealthButton", &UiManager::AvoidGetHealth);
    wire(hud->gunOffer.PickGunAdPanel, "GunAdButton", &UiManager::WatchadToGetGun);
    wire(hud->gunOffer.PickGunAdPanel, "GunCoinsButton", &UiManager::PickGunWithCoins);
    wire(hud->gunOffer.PickGunAdPanel, "AvoidGunButton", &UiManager::AvoidWatchAdToGetGun);
}

void OfferParticles(engine::Engine& e, UiManager* hud) {
    // Made only when the HUD has none of its own. They hang on the HUD's object and not on the
    // offer panel, so hiding the panel doesn't hide them.
    if (!hud->cashOffer.CashPickUpParticles) {
        hud->cashOffer.CashPickUpParticles =
            e.CreateObject("CashPickUpParticles", &hud->gameObject())
                ->AddComponent<media::ParticleSystem>();
    }
    if (!hud->healthOffer.AddHealthParticles) {
        hud->healthOffer.AddHealthParticles =
            e.CreateObject("AddHealthParticles", &hud->gameObject())
                ->AddComponent<media::ParticleSystem>();
    }
}

// The offers act on the player's health and action, the phone's cheats on
// his motor.
void PlayerLinks(UiManager* hud, MobileManager* phone) {
    GameManager* game = GameManager::Instance();
    GameObject* player = game ? game->Player.get() : nullptr;
    // Without a player nothing is linked, neither the offers nor the phone.
    if (!player) return;
    if (!hud->healthOffer.PlayerHealthController) {
        hud->healthOffer.PlayerHealthController = player->GetComponent<packages::Health>();
    }
    if (!hud->gunOffer.Genericaction) {
        auto* action = player->GetComponent<packages::GenericAction>();
        // The gun offer needs an action part to work on, so a player who lacks one is given it
        // here. Health is only looked up, never added.
        hud->gunOffer.Genericaction =
            action ? action : player->AddComponent<packages::GenericAction>();
    }
    // The phone is optional; the offers above are linked without it.
    if (phone) {
        engine::Ref<packages::ThirdPersonController> motor =
            player->GetComponent<packages::ThirdPersonController>();
        // The package has a walking and a running pace and one jump height;
        // the phone's running and sprint speeds are those two.
        phone->PlayerController.SetSpeeds = [motor](float running, float sprint) {
            // A call with 4 and 7 sets the walking pace to 4 and the running pace to 7. If the
            // player has no such controller, or it is gone, the call does nothing.
            if (!motor) return;
            motor->walkSpeed = running;
            motor->runSpeed = sprint;
        };
        // The callback takes two values, but the second is left unnamed and ignored because only
        // the jump height has a counterpart here.
        phone->PlayerController.SetJump = [motor](float jumpHeight, float) {
            if (motor) motor->jumpHeight = jumpHeight;
        };
    }
}

}  // namespace

// The entry point, returning the HUD or null when there is none. The warning clip comes first
// because it belongs to the music manager and is wanted even without a HUD.
UiManager* WireHudOffers(engine::Engine& e, MobileManager* phone) {
    TimerWarningClip();
    UiManager* hud = FindOrBuildHud(e);
    if (!hud) return nullptr;
    // A GetCashButton found under the HUD's root means the offers are already wired. The HUD is
    // then returned as it is, with no second set of buttons, and the player and phone links are
    // left alone too.
    if (hud->gameObject().transform().root()->transform().Find("GetCashButton")) return hud;
    OfferButtons(e, hud);
    OfferParticles(e, hud);
    PlayerLinks(hud, phone);
    return hud;
}

}  // namespace content
