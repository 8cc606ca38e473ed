/*
 * Turns each click of the ui::Button on its object into a press and a posted release in
 * VirtualKeys.
 */
#include "platform/packages/KeyButton.h"

#include "platform/engine/Engine.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/ui/Button.h"

namespace packages {

void KeyButton::OnCreate() {
    auto* button = GetComponent<ui::Button>();
    if (!button) {
        engine::Log::Error("KeyButton on '" + name() + "' has no button to listen to");
        return;
    }
    engine::Ref<KeyButton> self(this);
    button->clicked.Subscribe([self] {
        if (!self) return;
        engine::Engine& e = self->gameObject().engine();
        const std::string key = self->key;
        e.Service<VirtualKeys>().SetKey(key, true);
        // Released in the same call, the key would already be up when GetKeyDown asks, and the
        // press would go unseen.
        e.Scheduler().Post([&e, key] { e.Service<VirtualKeys>().SetKey(key, false); });
    });
}

}  // namespace packages
