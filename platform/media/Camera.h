#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace media {

// A perspective camera looking down its object's forward axis. It renders
// nothing; it is here for its lens and for placing world points on screen.
class Camera : public engine::Component {
  public:
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    // Width over height of the simulated device's current resolution.
    float aspect() const;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();

    // (0,0) is the bottom left of the view and (1,1) the top right; z is the
    // distance in front of the camera, negative for points behind it.
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // Inside this camera's view volume: in front of it between the near and
    // far clip planes and within its field of view at its aspect.
    bool IsPointInView(glm::vec3 world) const;

  private:
    float fieldOfView_ = 60.f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.f;
};

}  // namespace media
