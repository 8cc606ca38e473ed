#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// A zone that fires its events when a collider with one of its tags enters
// or leaves; with a ButtonAssignEvent beside it, it also puts that zone's
// action on the HUD's action button while the player is inside.
class TriggerEvents : public engine::Component {
  public:
    std::vector<std::string> Tags{"Player"};
    engine::SceneEvent OnTrigger_Enter;
    engine::SceneEvent OnTrigger_Exit;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;
};

// Whether an object's tag is one of the list, tested in order; an empty list
// counts nothing.
bool TagCounts(const std::vector<std::string>& tags, const engine::GameObject& other);
