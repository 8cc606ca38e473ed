#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// Fires its event once, then removes itself, so later calls through the
// scene's events find nothing to call.
class OneTimeEventTrigger : public engine::Component {
  public:
    engine::SceneEvent OnAction;

    void PerformAction();
};
