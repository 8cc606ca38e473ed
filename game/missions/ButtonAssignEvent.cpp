/*
 * Looks up the HUD's action button through a signal, replaces its click handlers with this zone's
 * action and, if one is named, its picture. A press then hides the button and fires the zone's
 * event.
 */
#include "game/missions/ButtonAssignEvent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"
#include "platform/ui/Image.h"

ui::Button* ButtonAssignEvent::HudActionButton(engine::Engine& engine) {
    ActionButtonWanted wanted;
    engine.Service<engine::Signals>().Emit(wanted);
    return wanted.button.get();
}

void ButtonAssignEvent::AssignEvent() {
    ActionBtn = HudActionButton(gameObject().engine());
    ui::Button* button = ActionBtn.get();
    if (!button) {
        engine::Log::Error("ButtonAssignEvent '" + name() + "': the HUD has no action button");
        return;
    }
    // Only the zone entered last owns the button.
    button->onClick.Clear();
    // The handler can outlive this zone on the HUD's button, so it holds a Ref and does nothing
    // once the zone is gone.
    engine::Ref<ButtonAssignEvent> self = this;
    button->onClick.Add([self] {
        if (self) self->PerformFunctionality();
    });
    if (!BtnImage.empty()) {
        if (auto* image = button->GetComponent<ui::Image>()) image->SetSprite(BtnImage);
    }
}

void ButtonAssignEvent::PerformFunctionality() {
    // Hidden before the event fires, so an action that shows the button again is not undone.
    if (ui::Button* button = ActionBtn.get()) button->gameObject().SetActive(false);
    Button_OnClick.Invoke();
}
