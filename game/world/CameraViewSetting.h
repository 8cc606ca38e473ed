#pragma once

#include <glm/glm.hpp>

// The view the vehicle camera takes while the player drives one vehicle.
struct CameraViewSetting {
    float FieldOfView = 5.f;  // degrees
    glm::vec3 FollowOffset{0.f};
    glm::vec3 Aim{0.f};
};
