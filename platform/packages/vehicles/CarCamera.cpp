/*
 * Eases a yaw and a height toward the target's once a frame and rebuilds the camera's pose from
 * them; its position over the ground follows without easing of its own.
 */
#include "platform/packages/vehicles/CarCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"

namespace packages {

void CarCamera::OnEnable() {
    placed_ = false;
}

void CarCamera::SnapToTarget() {
    placed_ = false;
    Place(0.f);
}

void CarCamera::OnAfterFrame() {
    Place(static_cast<float>(gameObject().engine().Time().deltaTime()));
}

void CarCamera::Place(float dt) {
    engine::GameObject* t = target.get();
    if (!t) return;
    const engine::Transform& tt = t->transform();
    const glm::vec3 at = tt.position();
    const float wantYaw = tt.eulerAngles().y;
    const float wantY = at.y + height;
    if (!placed_) {
        yaw_ = wantYaw;
        y_ = wantY;
        placed_ = true;
    } else {
        // The shorter way round, from -180 up to 180: going from 350 to 10 degrees, -340 + 540 =
        // 200, less 180 gives +20 rather than -340.
        const float diff = std::fmod(wantYaw - yaw_ + 540.f, 360.f) - 180.f;
        // Capped at 1, so a long frame lands on the wanted yaw instead of swinging past it.
        yaw_ += diff * std::clamp(rotationDamping * dt, 0.f, 1.f);
        y_ += (wantY - y_) * std::clamp(heightDamping * dt, 0.f, 1.f);
    }
    const float r = glm::radians(yaw_);
    const glm::vec3 behind{-std::sin(r) * distance, 0.f, -std::cos(r) * distance};
    engine::Transform& me = transform();
    me.SetPosition({at.x + behind.x, y_, at.z + behind.z});
    const glm::vec3 look = at + glm::vec3(0, lookAtHeight, 0) - me.position();
    if (glm::length(look) > 1e-4f)
        me.SetRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace packages
