#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/nav/NavMesh.h"

namespace nav {

// Walks its object along paths of the scene's nav mesh, in game time: a
// destination gives a path at once, and each frame the object moves along it
// at its speed and turns toward where it goes. A goal it cannot reach is
// walked to as near as the mesh allows.
class NavAgent : public engine::Component {
  public:
    float speed = 3.5f;            // metres per second
    float angularSpeed = 720.f;    // degrees per second
    float stoppingDistance = 0.f;  // it stops this far before the goal
    bool updateRotation = true;

    // False, and no path, when the mesh is missing or neither the agent nor
    // the goal is near it.
    bool SetDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    void ResetPath();
    bool hasPath() const { return hasPath_; }
    PathStatus pathStatus() const { return path_.status; }
    const NavMeshPath& path() const { return path_; }
    // Along the path from where the agent stands; 0 without a path.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    // Puts the agent on the walkable point nearest to position (within 5 m);
    // false when there is none, and the agent stays.
    bool Warp(glm::vec3 position);
    // What the last frame's motion amounts to.
    glm::vec3 velocity() const { return velocity_; }
    // The agent reached its goal (within the stopping distance) since the
    // last destination was set.
    bool arrived() const { return arrived_; }

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    NavMeshPath path_;
    std::size_t next_ = 0;  // the corner it walks toward
    glm::vec3 destination_{0.f};
    glm::vec3 velocity_{0.f};
    bool hasPath_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
};

}  // namespace nav
