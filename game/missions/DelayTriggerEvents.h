#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

// Fires its event after a delay, in game time or (IsUnscaled) in real time.
// Every call waits on its own; earlier calls are not cancelled.
class DelayTriggerEvents : public engine::Component {
  public:
    bool IsUnscaled = false;
    engine::SceneEvent Delay_Event;

    void TriggerEvent(float Delay);

  private:
    engine::Routine Wait(float delay);
};
