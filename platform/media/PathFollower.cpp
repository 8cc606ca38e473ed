/*
 * Turns a distance along a line of waypoints into a world position and a heading. Each frame adds
 * speed times the frame's game time to the stored distance, brings it back into range through
 * Normalised, and lets Place move and turn the object. SetPosition takes the same route for a
 * jump. Both share the arrival flag, which keeps the end event to one per arrival.
 */
#include "platform/media/PathFollower.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace media {

float PathFollower::pathLength() const {
    float total = 0.f;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        total += glm::distance(waypoints[i - 1], waypoints[i]);
    }
    if (looped && waypoints.size() > 1) total += glm::distance(waypoints.back(), waypoints.front());
    return total;
}

// On a path 10 long, 12 becomes 10 when open and 2 when looped, where -3 becomes 7. A path without
// length gives 0, so fmod never divides by zero.
float PathFollower::Normalised(float distance) const {
    float length = pathLength();
    if (!std::isfinite(distance) || length <= 0.f) return 0.f;
    if (looped) {
        float d = std::fmod(distance, length);
        return d < 0.f ? d + length : d;
    }
    return std::clamp(distance, 0.f, length);
}

glm::vec3 PathFollower::PointAt(float distance) const {
    if (waypoints.empty()) return transform().position();
    float left = Normalised(distance);
    std::size_t n = waypoints.size();
    std::size_t segments = looped ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        glm::vec3 a = waypoints[i];
        glm::vec3 b = waypoints[(i + 1) % n];
        float len = glm::distance(a, b);
        // The last segment takes whatever distance is left, so rounding in the subtractions cannot
        // run past the end.
        if (left <= len || i + 1 == segments) {
            return len > 0.f ? glm::mix(a, b, std::min(1.f, left / len)) : b;
        }
        left -= len;
    }
    return waypoints.back();
}

void PathFollower::SetPosition(float distance) {
    position_ = Normalised(distance);
    if (looped || position_ < pathLength()) arrived_ = false;
    Place();
}

void PathFollower::OnEnable() {
    Place();
}

void PathFollower::Place() {
    if (waypoints.empty()) return;
    glm::vec3 here = PointAt(position_);
    transform().SetPosition(here);
    // Face along the path: a little way ahead, or back from the end.
    glm::vec3 ahead = PointAt(position_ + 0.5f);
    glm::vec3 dir = ahead - here;
    // At the end of an open path the point ahead clamps to this one, so the heading comes from the
    // stretch behind.
    if (glm::length(dir) < 1e-4f) dir = here - PointAt(position_ - 0.5f);
    dir.y = 0.f;
    if (glm::length(dir) > 1e-4f) {
        float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        transform().SetEulerAngles(glm::vec3(0.f, yaw, 0.f));
    }
}

void PathFollower::OnFrame() {
    if (waypoints.size() < 2 || speed == 0.f || !std::isfinite(speed)) return;
    float length = pathLength();
    float next = position_ + speed * static_cast<float>(gameObject().engine().Time().deltaTime());
    position_ = Normalised(next);
    Place();
    if (!looped && speed > 0.f && position_ >= length && !arrived_) {
        // Set before the event, so a handler that sends the object back to an earlier point leaves
        // the flag cleared.
        arrived_ = true;
        reachedEnd.Invoke();
    }
}

}  // namespace media
