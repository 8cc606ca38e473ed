/*
 * Keeps a camera listed with the engine's LiveCameras service while it is enabled, and poses it on
 * request. Position is settled before aim, because the look-at direction is measured from the
 * point the follow step has just written.
 */
#include "platform/media/VirtualCamera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/media/LiveCameras.h"

namespace media {

void VirtualCamera::OnEnable() {
    enableOrder_ = gameObject().engine().Service<LiveCameras>().Add(this);
}

void VirtualCamera::OnDisable() {
    gameObject().engine().Service<LiveCameras>().Remove(this);
}

void VirtualCamera::UpdatePose() {
    engine::Transform& self = transform();
    if (engine::GameObject* target = follow.get()) {
        const engine::Transform& t = target->transform();
        self.SetPosition(t.position() + t.rotation() * followOffset);
    }
    if (engine::GameObject* target = lookAt.get()) {
        glm::vec3 direction = target->transform().position() + aimOffset - self.position();
        // A target sitting on the camera gives no direction to normalize, so the old rotation
        // stays.
        if (glm::dot(direction, direction) > 1e-12f) {
            glm::vec3 forward = glm::normalize(direction);
            // Looking straight up or down needs another up to be defined.
            glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            self.SetRotation(glm::quatLookAtLH(forward, up));
        }
    }
}

}  // namespace media
