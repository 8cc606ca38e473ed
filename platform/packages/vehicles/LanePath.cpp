/*
 * Keeps points_ and cumulative_ in step, one running distance per point, so that a position can be
 * turned into a distance and back. Track advances segment_ and cursor_ along them, and Trim cuts
 * the front off and rebases all distances, so callers holding distances must subtract what it
 * returns.
 */
#include "platform/packages/vehicles/LanePath.h"

#include <algorithm>

namespace packages {

void LanePath::Clear() {
    points_.clear();
    cumulative_.clear();
    segment_ = 0;
    cursor_ = 0.f;
}

void LanePath::Append(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points) {
        // Points closer than 1 mm to the last are dropped, so lanes sharing an end point join
        // without a zero-length segment.
        if (!points_.empty() && glm::length(p - points_.back()) < 1e-3f) continue;
        cumulative_.push_back(
            points_.empty() ? 0.f : cumulative_.back() + glm::length(p - points_.back()));
        points_.push_back(p);
    }
}

float LanePath::Track(glm::vec3 position) {
    if (empty()) return 0.f;
    auto project = [&](std::size_t s, float& t) {
        const glm::vec3 a = points_[s], b = points_[s + 1];
        const glm::vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        t = len2 > 0.f ? std::clamp(glm::dot(position - a, ab) / len2, 0.f, 1.f) : 0.f;
        const glm::vec3 q = a + ab * t;
        return glm::dot(position - q, position - q);
    };
    // Look a few segments ahead of the last one; never back.
    std::size_t best = segment_;
    float bestT = 0.f;
    float bestD = project(segment_, bestT);
    // At most four segments ahead are searched. The subtraction cannot wrap, as an empty path has
    // returned above.
    const std::size_t last = std::min(points_.size() - 2, segment_ + 4);
    for (std::size_t s = segment_ + 1; s <= last; ++s) {
        float t = 0.f;
        const float d = project(s, t);
        if (d < bestD) {
            bestD = d;
            best = s;
            bestT = t;
        }
    }
    segment_ = best;
    const float at = cumulative_[best] + bestT * (cumulative_[best + 1] - cumulative_[best]);
    // Keeps the cursor from slipping back when the vehicle does.
    cursor_ = std::max(cursor_, at);
    return cursor_;
}

glm::vec3 LanePath::PointAt(float distance) const {
    if (points_.empty()) return glm::vec3(0.f);
    if (distance <= 0.f) return points_.front();
    if (distance >= length()) return points_.back();
    // Finds the first point beyond the distance; the checks above guarantee one point on either
    // side.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    const std::size_t i = static_cast<std::size_t>(it - cumulative_.begin()) - 1;
    const float span = cumulative_[i + 1] - cumulative_[i];
    const float t = span > 0.f ? (distance - cumulative_[i]) / span : 0.f;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

float LanePath::Trim(float keepBehind) {
    std::size_t drop = 0;
    // With the cursor at 50, 20 kept behind and points every 10 m, two points go and the cursor
    // becomes 30. The current segment always stays.
    while (drop + 2 < points_.size() && drop < segment_ &&
           cumulative_[drop + 1] < cursor_ - keepBehind)
        ++drop;
    if (drop == 0) return 0.f;
    const float shift = cumulative_[drop];
    points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));
    cumulative_.erase(cumulative_.begin(), cumulative_.begin() + static_cast<long>(drop));
    for (float& c : cumulative_) c -= shift;
    segment_ -= drop;
    cursor_ -= shift;
    return shift;
}

}  // namespace packages
