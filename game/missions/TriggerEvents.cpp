/*
 * Filters trigger contacts by tag and passes the accepted ones to the scene's enter and exit
 * events. If a ButtonAssignEvent sits on the same object, the HUD action button is also shown on
 * entry and hidden on exit.
 */
#include "game/missions/TriggerEvents.h"

#include "game/missions/ButtonAssignEvent.h"
#include "platform/engine/GameObject.h"

// One matching tag is enough, and an empty list matches nothing.
bool TagCounts(const std::vector<std::string>& tags, const engine::GameObject& other) {
    for (const std::string& tag : tags) {
        if (other.tag() == tag) return true;
    }
    return false;
}

namespace {
void ShowActionButton(engine::Engine& engine, bool on) {
    if (ui::Button* button = ButtonAssignEvent::HudActionButton(engine)) {
        button->gameObject().SetActive(on);
    }
}
}  // namespace

void TriggerEvents::OnTriggerEnter(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    if (auto* assign = GetComponent<ButtonAssignEvent>()) {
        // The action is assigned before the button is shown, so a visible button already has this
        // trigger's action.
        assign->AssignEvent();
        ShowActionButton(gameObject().engine(), true);
    }
    OnTrigger_Enter.Invoke();
}

void TriggerEvents::OnTriggerExit(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    if (GetComponent<ButtonAssignEvent>()) ShowActionButton(gameObject().engine(), false);
    OnTrigger_Exit.Invoke();
}
