/*
 * Stores lanes as polylines in one vector and refers to them by index, both in next and in
 * results. Nearest projects a point onto a lane, and PointAt and Slice turn distances along it
 * back into points. Route combines them: it projects both ends, searches the next links for the
 * shortest chain of lanes, then joins the pieces into one list. PointAt, Slice and Remainder do
 * not check the index, so callers must pass a valid one.
 */
#include "platform/packages/vehicles/LaneNetwork.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace packages {

int LaneNetwork::AddLane(std::vector<glm::vec3> points, float speedLimitKmh) {
    if (points.size() < 2) return -1;
    Lane lane;
    lane.points = std::move(points);
    // A limit of zero or less falls back to 50.
    lane.speedLimitKmh = speedLimitKmh > 0.f ? speedLimitKmh : 50.f;
    for (std::size_t i = 1; i < lane.points.size(); ++i)
        lane.length += glm::length(lane.points[i] - lane.points[i - 1]);
    lanes_.push_back(std::move(lane));
    return static_cast<int>(lanes_.size()) - 1;
}

void LaneNetwork::Connect(int from, int to) {
    if (from < 0 || to < 0 || from >= laneCount() || to >= laneCount()) return;
    auto& next = lanes_[static_cast<std::size_t>(from)].next;
    // Connecting the same pair twice adds one link, so ConnectEnds can be run again, and a random
    // pick among next is not skewed.
    if (std::find(next.begin(), next.end(), to) == next.end()) next.push_back(to);
}

void LaneNetwork::ConnectEnds(float tolerance) {
    for (int a = 0; a < laneCount(); ++a) {
        for (int b = 0; b < laneCount(); ++b) {
            // A lane whose end meets its own start is not joined to itself here; Connect does
            // allow it.
            if (a == b) continue;
            if (glm::length(lanes_[static_cast<std::size_t>(a)].points.back() -
                            lanes_[static_cast<std::size_t>(b)].points.front()) <= tolerance) {
                Connect(a, b);
            }
        }
    }
}

// Tests the point against the segments of all lanes. With no lanes the Spot keeps lane -1, which
// callers must check.
LaneNetwork::Spot LaneNetwork::Nearest(glm::vec3 point) const {
    Spot best;
    float bestD = std::numeric_limits<float>::max();
    for (int l = 0; l < laneCount(); ++l) {
        const Lane& lane = lanes_[static_cast<std::size_t>(l)];
        float along = 0.f;
        for (std::size_t i = 0; i + 1 < lane.points.size(); ++i) {
            const glm::vec3 a = lane.points[i], b = lane.points[i + 1];
            const glm::vec3 ab = b - a;
            const float len = glm::length(ab);
            const float t =
                len > 0.f ? std::clamp(glm::dot(point - a, ab) / (len * len), 0.f, 1.f) : 0.f;
            const glm::vec3 q = a + ab * t;
            const float d = glm::length(point - q);
            // Strictly less, so on a tie the lane added first wins.
            if (d < bestD) {
                bestD = d;
                best = {l, along + t * len, d};
            }
            along += len;
        }
    }
    return best;
}

glm::vec3 LaneNetwork::PointAt(int l, float distance) const {
    const Lane& lane = lanes_[static_cast<std::size_t>(l)];
    float along = 0.f;
    for (std::size_t i = 0; i + 1 < lane.points.size(); ++i) {
        const float len = glm::length(lane.points[i + 1] - lane.points[i]);
        // The last segment also takes distances beyond the lane's end, and the clamp then yields
        // the end point; negative distances yield the first point.
        if (distance <= along + len || i + 2 == lane.points.size()) {
            const float t = len > 0.f ? std::clamp((distance - along) / len, 0.f, 1.f) : 0.f;
            return lane.points[i] + (lane.points[i + 1] - lane.points[i]) * t;
        }
        along += len;
    }
    return lane.points.back();
}

std::vector<glm::vec3> LaneNetwork::Slice(int l, float from, float to) const {
    std::vector<glm::vec3> out;
    const Lane& lane = lanes_[static_cast<std::size_t>(l)];
    out.push_back(PointAt(l, from));
    float along = 0.f;
    for (std::size_t i = 0; i + 1 < lane.points.size(); ++i) {
        along += glm::length(lane.points[i + 1] - lane.points[i]);
        // Strict bounds leave out vertices lying exactly on either cut, which PointAt already
        // supplies.
        if (along > from && along < to) out.push_back(lane.points[i + 1]);
    }
    out.push_back(PointAt(l, to));
    return out;
}

std::vector<glm::vec3> LaneNetwork::Remainder(int l, float distance) const {
    return Slice(l, distance, lanes_[static_cast<std::size_t>(l)].length);
}

bool LaneNetwork::Route(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& points) const {
    points.clear();
    const Spot a = Nearest(from), b = Nearest(to);
    if (a.lane < 0 || b.lane < 0) return false;
    // Only a goal ahead on the same lane is a direct drive; one behind has to be reached through
    // the links, as lanes are one-way.
    if (a.lane == b.lane && b.distance >= a.distance) {
        points = Slice(a.lane, a.distance, b.distance);
        return true;
    }
    // Dijkstra over lanes: the cost of a lane is the distance driven on it.
    const int n = laneCount();
    std::vector<float> cost(static_cast<std::size_t>(n), std::numeric_limits<float>::max());
    std::vector<int> prev(static_cast<std::size_t>(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // A cost is the distance driven up to a lane's start. Starting 30 m along a 100 m lane, its
    // successors cost 70; past a 50 m successor the next ones cost 120. The start lane itself gets
    // no cost, so the search can come back to it.
    const float first = lanes_[static_cast<std::size_t>(a.lane)].length - a.distance;
    for (int next : lanes_[static_cast<std::size_t>(a.lane)].next) {
        if (first < cost[static_cast<std::size_t>(next)]) {
            cost[static_cast<std::size_t>(next)] = first;
            prev[static_cast<std::size_t>(next)] = a.lane;
            open.push({first, next});
        }
    }
    while (!open.empty()) {
        auto [c, l] = open.top();
        open.pop();
        // A lane is pushed again whenever a cheaper way is found, so outdated entries are skipped
        // here.
        if (c > cost[static_cast<std::size_t>(l)]) continue;
        // The cheapest entry comes out first, so the goal's cost is final. The stretch driven on
        // the goal's lane is the same for any chain and can be left out.
        if (l == b.lane) break;
        const float through = c + lanes_[static_cast<std::size_t>(l)].length;
        for (int next : lanes_[static_cast<std::size_t>(l)].next) {
            if (through < cost[static_cast<std::size_t>(next)]) {
                cost[static_cast<std::size_t>(next)] = through;
                prev[static_cast<std::size_t>(next)] = l;
                open.push({through, next});
            }
        }
    }
    if (prev[static_cast<std::size_t>(b.lane)] < 0) return false;
    // From the goal's lane back to the start's; a goal behind the start on
    // its own lane goes once round the loop that leads back to it.
    std::vector<int> chain;
    int l = b.lane;
    // The test comes after the first step, so a goal on the start's own lane still walks back
    // round its loop. The size check ends the walk if the links should not lead to the start.
    do {
        chain.push_back(l);
        l = prev[static_cast<std::size_t>(l)];
        if (l < 0 || chain.size() > static_cast<std::size_t>(n)) return false;
    } while (l != a.lane);
    std::reverse(chain.begin(), chain.end());
    points = Remainder(a.lane, a.distance);
    // Stops before the last lane of the chain, which is driven only as far as the goal.
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const auto& p = lanes_[static_cast<std::size_t>(chain[k])].points;
        points.insert(points.end(), p.begin(), p.end());
    }
    const std::vector<glm::vec3> last = Slice(b.lane, 0.f, b.distance);
    points.insert(points.end(), last.begin(), last.end());
    return true;
}

}  // namespace packages
