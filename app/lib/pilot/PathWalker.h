#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "platform/nav/NavMesh.h"

namespace engine {
class GameObject;
}

namespace app {

class PilotControls;

// How far off the walkways a goal may lie: the walker goes along them to the
// nearest walkable point within this reach, then straight on.
inline constexpr float kOffWalkways = 40.f;  // metres

// Walks the player along the nav mesh to a goal, corner by corner, asking
// for a fresh path every half second (the goal may move, the player may be
// pushed off his line).
class PathWalker {
  public:
    // True once the player stands within `arrive` metres of `goal`.
    bool Step(PilotControls& controls, engine::GameObject& player, glm::vec3 goal, float arrive);

  private:
    nav::NavMeshPath path_;
    std::size_t corner_ = 0;
    double nextPath_ = 0;
};

}  // namespace app
