#pragma once

#include "platform/engine/Engine.h"

namespace media {

// What the listener's static volume and pause flag hold, kept per engine so
// one test's muted game does not leak into the next.
class ListenerState : public engine::EngineService {
  public:
    explicit ListenerState(engine::Engine& /*engine*/) {}

    float volume = 1.f;
    bool paused = false;
};

}  // namespace media
