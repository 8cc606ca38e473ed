/*
 * Turns tagged trigger contacts into scene events. Enter and exit both test the tag first, so an
 * object with an unlisted tag changes neither the HUD's action button nor the events.
 */
#include "game/missions/TriggerEvents.h"

#include "game/missions/ButtonAssignEvent.h"
#include "game/ui/UiManager.h"
#include "platform/engine/GameObject.h"

bool TagCounts(const std::vector<std::string>& tags, const engine::GameObject& other) {
    for (const std::string& tag : tags) {
        if (other.tag() == tag) return true;
    }
    return false;
}

namespace {
void ShowActionButton(bool on) {
    UiManager* hud = UiManager::Instance();
    if (ui::Button* button = hud ? hud->ActionButton.get() : nullptr) {
        button->gameObject().SetActive(on);
    }
}
}  // namespace

void TriggerEvents::OnTriggerEnter(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    // The action is assigned before the button appears, so a visible button already has this
    // zone's action behind it.
    if (auto* assign = GetComponent<ButtonAssignEvent>()) {
        assign->AssignEvent();
        ShowActionButton(true);
    }
    OnTrigger_Enter.Invoke();
}

void TriggerEvents::OnTriggerExit(engine::GameObject& other) {
    if (!TagCounts(Tags, other)) return;
    if (GetComponent<ButtonAssignEvent>()) ShowActionButton(false);
    OnTrigger_Exit.Invoke();
}
