/*
 * Goes through the whole list by squared distance, which ranks as true distance does; on a tie the
 * earlier waypoint wins.
 */
#include "platform/packages/character/WaypointArea.h"

namespace packages {

glm::vec3 WaypointArea::Nearest(glm::vec3 point) const {
    glm::vec3 best = point;
    float bestD = -1.f;
    for (const glm::vec3& w : waypoints) {
        const float d = glm::dot(w - point, w - point);
        if (bestD < 0.f || d < bestD) {
            bestD = d;
            best = w;
        }
    }
    return best;
}

}  // namespace packages
