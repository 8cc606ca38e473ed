#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace app {

// Whether the pilot can take the player to a point, judged the way he would
// go there: on foot along the nav mesh, then straight on for at most
// kOffWalkways; along the lanes to the point of them nearest the goal, which
// must lie as close; at the wheel straight on, anywhere on the city's
// ground. Each answer is empty when he can get there, else why not, with how
// far the nearest point he can reach is. Outside the city (no nav mesh, no
// lanes yet) nothing is judged: the move waits for the city as before.
class Reachability {
  public:
    explicit Reachability(engine::Engine& engine) : engine_(engine) {}

    std::string OnFoot(glm::vec3 goal) const;
    std::string AlongTheLanes(glm::vec3 goal) const;
    std::string AtTheWheel(glm::vec3 goal) const;

  private:
    // Empty inside the city's ground, else "X Z is outside the city (...)".
    std::string OutsideTheCity(glm::vec3 goal) const;

    engine::Engine& engine_;
};

}  // namespace app
