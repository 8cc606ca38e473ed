#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace ui {

bool Button::CanClick() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    for (const engine::GameObject* o = &gameObject(); o; o = o->transform().parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            // A disabled group has no say, as with every other disabled component.
            if (group->enabled() && !group->interactable()) return false;
        }
    }
    return true;
}

bool Button::Click() {
    if (!CanClick()) return false;
    // A listener that throws is the button's fault as a player sees it: the
    // tap is logged as its exception and the input goes on.
    engine::CallGuarded(this, "onClick", [this] { onClick.Invoke(); });
    engine::CallGuarded(this, "clicked", [this] { clicked.Invoke(); });
    return true;
}

}  // namespace ui
