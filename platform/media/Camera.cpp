/*
 * Projects world points onto the view by turning them into camera space and dividing by the view's
 * half size at their depth. IsPointInView tests that result, and main picks a camera from the
 * current engine, or null without one.
 */
#include "platform/media/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace media {

float Camera::aspect() const {
    const engine::Device& device = gameObject().engine().device();
    // A square view stands in, so the projection never divides by a zero width.
    if (device.resolutionWidth <= 0 || device.resolutionHeight <= 0) return 1.f;
    return static_cast<float>(device.resolutionWidth) / static_cast<float>(device.resolutionHeight);
}

Camera* Camera::main() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    for (Camera* camera : engine->Objects().FindAll<Camera>()) {
        if (camera->isActiveAndEnabled() && camera->gameObject().tag() == "MainCamera") {
            return camera;
        }
    }
    return nullptr;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const engine::Transform& t = transform();
    glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    // A point in the camera's own plane has no projection; nudging it keeps
    // the result finite, which is all a caller deciding "on screen?" needs.
    float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    // At 90 degrees and depth 10 the half height is 10, so a point 5 up lands at y 0.75.
    float halfHeight = std::tan(glm::radians(fieldOfView_) * 0.5f) * depth;
    float halfWidth = halfHeight * aspect();
    return {0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z};
}

bool Camera::IsPointInView(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    // The depth test matters: a point straight behind also projects to (0.5, 0.5).
    return v.z > nearClipPlane_ && v.z < farClipPlane_ && v.x > 0.f && v.x < 1.f && v.y > 0.f &&
           v.y < 1.f;
}

}  // namespace media
