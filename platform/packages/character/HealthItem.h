#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace packages {

// A health pickup: a trigger volume that tells whoever listens when a
// collider with its tag walks in. It heals nobody by itself; the game
// decides what reaching it means.
class HealthItem : public engine::Component {
  public:
    std::string tagFilter = "Player";
    engine::Event<engine::GameObject&> onReached;  // the item's own object
    engine::SceneEvent OnReached;

    void OnTriggerEnter(engine::GameObject& other) override;
};

}  // namespace packages
