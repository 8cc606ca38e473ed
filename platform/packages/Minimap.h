#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace packages {

// The minimap: the blips around the player within its range, placed as the
// map shows them, in metres from the player (x to the right, y up the map),
// the map turning with the player's heading unless told not to.
class Minimap : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;
    float range = 120.f;
    bool rotateWithPlayer = true;

    struct Blip {
        std::string kind;
        glm::vec2 offset;
        float distance;
        engine::GameObject* object;
    };
    // Icons on active objects within range, nearest first.
    std::vector<Blip> Blips() const;
    int Count(const std::string& kind) const;
};

}  // namespace packages
