#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace packages {

// A place where the player can do something (pick up a gun, open a door):
// a trigger volume on the same object. Entering it with a generic action
// makes it that action's current trigger; the action's input or code then
// fires its events.
class GenericActionTrigger : public engine::Component {
  public:
    std::string tagFilter = "Player";
    // The action plays when the player walks in, without waiting for input.
    bool autoAction = false;
    // The game's own flag: the action is offered behind an ad.
    bool WithAd = false;
    std::string actionAnimation;  // state the player's animator plays
    int animationLayer = 0;

    engine::SceneEvent OnPlayerEnter;
    engine::SceneEvent OnPlayerExit;
    engine::SceneEvent OnPressActionInput;  // the action key was pressed here
    engine::SceneEvent OnDoAction;          // the action itself

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;
};

}  // namespace packages
