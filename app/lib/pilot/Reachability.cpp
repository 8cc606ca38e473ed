/*
 * Judges a goal against the city's bounds, the nav mesh or the lanes, and words the refusal when
 * it fails. The three public judgements share OutsideTheCity, whose reason takes precedence over
 * being too far off the walkways or lanes. Nothing is kept between calls, so each answer holds for
 * the world as it is loaded at that moment.
 */
#include "app/lib/pilot/Reachability.h"

#include <algorithm>
#include <cmath>

#include "app/lib/pilot/PathWalker.h"
#include "app/lib/pilot/PilotControls.h"
#include "content/CityData.h"
#include "content/RunAssets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/vehicles/LaneNetwork.h"

namespace app {
namespace {

// The ground reaches this far past the city's bounds on every side
// (content's city geometry).
constexpr float kGroundMargin = 20.f;

// Height is left out because goals such as WalkTo's come with y at 0, whatever the height of the
// ground there.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

std::string Metres(float m) {
    return engine::ToText(std::round(m)) + " m";
}

}  // namespace

std::string Reachability::OutsideTheCity(glm::vec3 goal) const {
    const content::CityData* city = content::RunAssets::City(engine_);
    if (!city) return {};
    // The margin is added to y as well, but only x and z are compared. Bounds from -100 to 100 in
    // x accept goals from -120 to 120, both ends included.
    const glm::vec3 lo = city->boundsMin - glm::vec3(kGroundMargin);
    const glm::vec3 hi = city->boundsMax + glm::vec3(kGroundMargin);
    if (goal.x >= lo.x && goal.x <= hi.x && goal.z >= lo.z && goal.z <= hi.z) return {};
    auto m = [](float v) { return engine::ToText(std::round(v)); };
    return Where(goal) + " is outside the city (x from " + m(lo.x) + " to " + m(hi.x) +
           ", z from " + m(lo.z) + " to " + m(hi.z) + ")";
}

std::string Reachability::OnFoot(glm::vec3 goal) const {
    const nav::NavMeshService& nav = nav::NavMeshService::Current();
    if (!nav.hasMesh()) return {};
    nav::NavMeshHit near;
    // Both tests are needed, as a point beyond the city's ground can still lie within kOffWalkways
    // of the mesh.
    if (nav.SamplePosition(goal, kOffWalkways, near) && OutsideTheCity(goal).empty()) return {};
    // The nearest walkable point at all, however far: what the message
    // offers instead.
    std::string nearest;
    const content::CityData* city = content::RunAssets::City(engine_);
    float reach = 1e5f;
    if (city) {
        // Takes the distance to the farther bound on each axis, so that the search covers the
        // whole city from the goal. With bounds of -100 to 100 on both axes, a goal at x 300, z 0
        // gives 400 and 100, hence a radius of 600. The factor 1.5 exceeds the square root of 2,
        // so even the far corner is inside.
        const glm::vec3 far =
            glm::max(glm::abs(goal - city->boundsMin), glm::abs(goal - city->boundsMax));
        reach = std::max({far.x, far.z, 1.f}) * 1.5f;
    }
    if (nav.SamplePosition(goal, reach, near)) {
        nearest = "; the nearest walkable point, " + Metres(Flat(near.position, goal)) +
                  " away, is " + Where(near.position);
    }
    std::string where = OutsideTheCity(goal);
    if (where.empty()) {
        where = Where(goal) + " is more than " + Metres(kOffWalkways) + " off the walkways";
    }
    return where + nearest;
}

std::string Reachability::AlongTheLanes(glm::vec3 goal) const {
    const auto* lanes = engine_.FindService<packages::LaneNetwork>();
    if (!lanes || lanes->laneCount() == 0) return {};
    const packages::LaneNetwork::Spot spot = lanes->Nearest(goal);
    if (spot.lane < 0) return {};
    const glm::vec3 at = lanes->PointAt(spot.lane, spot.distance);
    const float off = Flat(at, goal);
    std::string where = OutsideTheCity(goal);
    // The walkways' limit serves for the lanes too. A goal outside the city is refused however
    // near a lane runs.
    if (where.empty() && off <= kOffWalkways) return {};
    if (where.empty())
        where = Where(goal) + " is more than " + Metres(kOffWalkways) + " off the lanes";
    return where + "; the nearest point of the lanes, " + Metres(off) + " away, is " + Where(at);
}

std::string Reachability::AtTheWheel(glm::vec3 goal) const {
    // The mesh is not searched here; its presence only shows that there is a city to judge by.
    if (!nav::NavMeshService::Current().hasMesh()) return {};
    return OutsideTheCity(goal);
}

}  // namespace app
