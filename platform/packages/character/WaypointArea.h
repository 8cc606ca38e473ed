#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace packages {

// A patch of the city that characters on foot walk: its waypoints are world
// positions. The area's object usually carries a trigger collider on the
// waypoint layer, which is how sphere queries find areas near a point.
class WaypointArea : public engine::Component {
  public:
    std::vector<glm::vec3> waypoints;

    bool empty() const { return waypoints.empty(); }
    int count() const { return static_cast<int>(waypoints.size()); }
    // The waypoint nearest to a point; the point itself when there is none.
    glm::vec3 Nearest(glm::vec3 point) const;
};

}  // namespace packages
