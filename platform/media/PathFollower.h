#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace media {

// Moves its object along a path of waypoints at a speed in metres per second
// of game time: `position` is the distance travelled from the first
// waypoint, and the object faces the way it goes. An open path ends at its last point (`reachedEnd`
// is raised once per arrival); a looped path comes back to its first.
class PathFollower : public engine::Component {
  public:
    std::vector<glm::vec3> waypoints;
    bool looped = false;
    float speed = 0.f;

    float position() const { return position_; }
    // Clamped to the path (wrapped on a looped one); the object moves at once.
    void SetPosition(float distance);
    float pathLength() const;
    // The point at a distance along the path.
    glm::vec3 PointAt(float distance) const;

    engine::SceneEvent reachedEnd;

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    float Normalised(float distance) const;
    void Place();

    float position_ = 0.f;
    bool arrived_ = false;
};

}  // namespace media
