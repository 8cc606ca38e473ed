#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"

namespace packages {

// The city's traffic lanes: one-way polylines with a speed limit, joined at
// junctions (a lane's end leads to the lanes listed as its next). Traffic and
// AI drivers follow them; routes between two points run along them.
class LaneNetwork : public engine::EngineService {
  public:
    struct Lane {
        std::vector<glm::vec3> points;
        float speedLimitKmh = 50.f;
        std::vector<int> next;
        float length = 0.f;
    };
    // Where a point lies along the network.
    struct Spot {
        int lane = -1;
        float distance = 0.f;  // along the lane
        float offset = 0.f;    // from the lane, metres
    };

    explicit LaneNetwork(engine::Engine&) {}

    // The new lane's index; fewer than two points make no lane (-1).
    int AddLane(std::vector<glm::vec3> points, float speedLimitKmh = 50.f);
    void Connect(int from, int to);
    // Joins every lane whose end lies within tolerance of another's start.
    void ConnectEnds(float tolerance = 1.f);
    void Clear() { lanes_.clear(); }

    int laneCount() const { return static_cast<int>(lanes_.size()); }
    const Lane& lane(int index) const { return lanes_[static_cast<std::size_t>(index)]; }
    Spot Nearest(glm::vec3 point) const;
    glm::vec3 PointAt(int lane, float distance) const;
    // The rest of the lane from a distance on, as points.
    std::vector<glm::vec3> Remainder(int lane, float distance) const;
    // The lane between two distances along it, as points.
    std::vector<glm::vec3> Slice(int lane, float from, float to) const;
    // The shortest way along the lanes from the lane nearest from to the lane
    // nearest to, as points from one's projection to the other's; false when
    // no lane leads there.
    bool Route(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& points) const;

  private:
    std::vector<Lane> lanes_;
};

}  // namespace packages
