#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace media {

// One way of framing the scene: where to sit, what to look at, which lens.
// Many can exist; the camera brain shows the live one.
class VirtualCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> follow;
    engine::Ref<engine::GameObject> lookAt;
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // In the follow target's own frame, so the camera stays behind a car as
    // it turns.
    glm::vec3 followOffset{0.f, 0.f, -10.f};
    // In world space, added to the look-at target's position.
    glm::vec3 aimOffset{0.f};
    int priority = 10;

    // Moves this object to its follow point and turns it to its aim point;
    // a target that is none leaves its half of the pose alone.
    void UpdatePose();
    // Rises each time a virtual camera is enabled; the brain breaks priority
    // ties in favour of the latest, so switching on a camera shows it.
    std::uint64_t enableOrder() const { return enableOrder_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::uint64_t enableOrder_ = 0;
};

}  // namespace media
