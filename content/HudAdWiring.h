#pragma once

namespace engine {
class Engine;
}
class MobileManager;
class UiManager;

namespace content {

// Makes the HUD's offer buttons and binds them, once a HUD exists: the
// pickup offers (cash, health, gun for an ad or for coins), the countdown's
// warning sound and the player's links the offers and the phone's cheats act
// on (`phone`, which may be none). Building a HUD when the scene has none;
// returns the HUD.
UiManager* WireHudOffers(engine::Engine& engine, MobileManager* phone);

}  // namespace content
