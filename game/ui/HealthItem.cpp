/*
 * Passes its own object to the HUD when a matching tag enters.
 */
#include "game/ui/HealthItem.h"

#include "game/ui/UiManager.h"
#include "platform/engine/GameObject.h"

void HealthItem::OnTriggerEnter(engine::GameObject& other) {
    if (other.tag() != Tag) return;
    if (UiManager* hud = UiManager::Instance()) hud->EnableGetHealthPanel(&gameObject());
}
