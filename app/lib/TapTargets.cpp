/*
 * Asks each button the engine finds whether it can be clicked, and gathers the names of those that
 * can.
 */
#include "app/lib/TapTargets.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace app {

std::vector<std::string> TappableObjects(engine::Engine& engine) {
    std::vector<std::string> names;
    for (ui::Button* button : engine.Objects().FindAll<ui::Button>()) {
        if (button->CanClick()) names.push_back(button->gameObject().name());
    }
    std::sort(names.begin(), names.end());
    // std::unique removes only neighbouring repeats, so the sort must come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace app
