#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace packages {

// A polyline that a vehicle follows, with the distance along it of each
// point, and a cursor that only moves forward: the vehicle's projection on
// the path, found near where it was last time so that a path crossing
// itself is not short-cut.
class LanePath {
  public:
    void Clear();
    void Append(const std::vector<glm::vec3>& points);
    bool empty() const { return points_.size() < 2; }
    float length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
    const std::vector<glm::vec3>& points() const { return points_; }

    // Moves the cursor to the projection of position; returns the distance
    // along the path there.
    float Track(glm::vec3 position);
    float cursor() const { return cursor_; }
    float remaining() const { return length() - cursor_; }
    glm::vec3 PointAt(float distance) const;
    // Drops what lies well behind the cursor, keeping the path short; the
    // distance every point moved down by.
    float Trim(float keepBehind);

  private:
    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_;
    std::size_t segment_ = 0;
    float cursor_ = 0.f;
};

}  // namespace packages
