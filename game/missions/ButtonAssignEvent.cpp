/*
 * Binds the HUD's action button to this zone: AssignEvent replaces the button's click handlers
 * with one that leads to PerformFunctionality, which fires the zone's event.
 */
#include "game/missions/ButtonAssignEvent.h"

#include "game/ui/UiManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"

void ButtonAssignEvent::AssignEvent() {
    UiManager* hud = UiManager::Instance();
    ActionBtn = hud ? hud->ActionButton.get() : nullptr;
    ui::Button* button = ActionBtn.get();
    if (!button) {
        engine::Log::Error("ButtonAssignEvent '" + name() + "': the HUD has no action button");
        return;
    }
    // Only the zone entered last owns the button.
    button->onClick.Clear();
    // The handler is kept by the HUD's button and can outlast this zone, so it holds a Ref and
    // does nothing once the zone is gone.
    engine::Ref<ButtonAssignEvent> self = this;
    button->onClick.Add([self] {
        if (self) self->PerformFunctionality();
    });
    if (!BtnImage.empty()) {
        if (auto* image = button->GetComponent<ui::Image>()) image->SetSprite(BtnImage);
    }
}

void ButtonAssignEvent::PerformFunctionality() {
    // Hidden before the event fires, so a handler that shows the button again is not undone.
    if (ui::Button* button = ActionBtn.get()) button->gameObject().SetActive(false);
    Button_OnClick.Invoke();
}
