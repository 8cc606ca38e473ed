/*
 * Chooses each physics step who works the pedals and wheel of a VehiclePhysics on the same object:
 * a route, the lane-following driver, the player, or nobody. Routes and lane driving share one
 * path and one Drive method, which steers at a point ahead and turns a wanted speed into throttle
 * or brake. SetStatus, SetPlayerInput and DriveTo only store state; OnFixedStep acts on it.
 */
#include "platform/packages/vehicles/AIVehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/packages/PackageRandom.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/ObstacleRay.h"
#include "platform/packages/vehicles/VehiclePhysics.h"

namespace packages {

void AIVehicle::SetStatus(int status) {
    if (status < kEmptyEngineOff || status > kPlayerDriving) {
        engine::Log::Error("AIVehicle on '" + name() + "' refused status " +
                           std::to_string(status));
        return;
    }
    const bool startsDriving = status == kAIDriving && status_ != kAIDriving;
    // Only a real change ends the hold after a route; setting the same status again keeps the
    // brakes on.
    if (status != status_) holdAfterRoute_ = false;
    status_ = status;
    // The car may have been moved since it last followed lanes, so it must look for its lane
    // afresh. A running route keeps its path.
    if (startsDriving && !route_) path_.Clear();
    if (status != kPlayerDriving) playerThrottle_ = playerBrake_ = playerSteer_ = 0.f;
}

void AIVehicle::SetPlayerInput(float throttle, float brake, float steer) {
    playerThrottle_ = throttle;
    playerBrake_ = brake;
    playerSteer_ = steer;
    // Any input other than zero releases the brakes held after a route, while a stream of zeros
    // leaves them on.
    if (throttle != 0.f || brake != 0.f || steer != 0.f) holdAfterRoute_ = false;
}

// Follows a route whatever the status is. On failure nothing has been touched, so the car goes on
// with what it was doing.
bool AIVehicle::DriveTo(glm::vec3 goal) {
    std::vector<glm::vec3> points;
    auto& lanes = gameObject().engine().Service<LaneNetwork>();
    if (!lanes.Route(transform().position(), goal, points) || points.size() < 2) return false;
    path_.Clear();
    path_.Append(points);
    route_ = true;
    arrived_ = false;
    holdAfterRoute_ = false;
    lane_ = -1;
    return true;
}

void AIVehicle::CancelRoute() {
    route_ = false;
    path_.Clear();
}

void AIVehicle::OnEnable() {
    // A vehicle coming back (from its pool, from being hidden) finds its lane
    // again from where it stands.
    if (!route_) path_.Clear();
    if (status_ == kAIDriving) OnEnabledInAIMode.Invoke();
}

void AIVehicle::OnDisable() {
    // No later step will replace the last input, so a pressed throttle must not be left behind.
    if (auto* vp = GetComponent<VehiclePhysics>()) vp->SetInput(0.f, 0.f, 0.f);
}

bool AIVehicle::ExtendAlongLanes() {
    auto& lanes = gameObject().engine().Service<LaneNetwork>();
    if (lanes.laneCount() == 0) return false;
    if (path_.empty()) {
        const LaneNetwork::Spot spot = lanes.Nearest(transform().position());
        if (spot.lane < 0) return false;
        lane_ = spot.lane;
        limits_.assign(1, {0.f, lanes.lane(lane_).speedLimitKmh});
        path_.Clear();
        // The path starts at the car itself and joins the lane 2 m past the nearest point, so it
        // merges forwards instead of aiming sideways.
        path_.Append({transform().position()});
        path_.Append(lanes.Remainder(lane_, spot.distance + 2.f));
        return true;
    }
    const auto& next = lanes.lane(lane_).next;
    if (next.empty()) return false;
    engine::Random& rng = PackageRandom::Of(gameObject().engine());
    lane_ = *rng.Pick(next);
    // Must come before the append: the old length is where the new lane begins. On a 120 m path, a
    // 30 km/h lane is stored as {120, 30}.
    limits_.push_back({path_.length(), lanes.lane(lane_).speedLimitKmh});
    path_.Append(lanes.lane(lane_).points);
    return true;
}

float AIVehicle::ObstacleAhead() const {
    const engine::Transform& t = transform();
    // The distance is measured from 1.5 m ahead of the transform, and a negative result means
    // nothing was met.
    return ObstacleRay(gameObject(), t.position() + glm::vec3(0, 0.8f, 0) + t.forward() * 1.5f,
                       t.forward(), obstacleDistance, obstacleMask);
}

float AIVehicle::LimitAt(float distance) const {
    float limit = cruiseSpeedKmh;
    // Entries are in rising order, so the last one that has begun wins: with {0, 50} and {120,
    // 30}, distance 100 gives 50 and 120 gives 30.
    for (const auto& [from, kmh] : limits_) {
        if (from <= distance) limit = kmh;
    }
    return limit;
}

void AIVehicle::Drive(VehiclePhysics& vp) {
    engine::Transform& t = transform();
    const glm::vec3 at = t.position();
    if (!route_) {
        if (path_.empty() && !ExtendAlongLanes()) {
            // With no lane to follow the car brakes fully, and the next step searches again.
            vp.SetInput(0.f, 1.f, 0.f);
            return;
        }
        path_.Track(at);
        while (path_.remaining() < lookAhead * 3.f && ExtendAlongLanes()) {
        }
        const float shift = path_.Trim(20.f);
        // Trimming moves the path's zero point, so the limits move with it: after 15 m are cut,
        // {120, 30} becomes {105, 30}.
        for (auto& l : limits_) l.first -= shift;
        // Drops limits already passed, but keeps the one in force at the front.
        while (limits_.size() > 1 && limits_[1].first <= path_.cursor())
            limits_.erase(limits_.begin());
    } else {
        path_.Track(at);
    }
    const float speedMs = vp.forwardSpeed();
    // Looks 0.4 seconds further ahead as speed grows, so 10 m/s adds 4 m; rolling backwards
    // doesn't shorten it.
    const float reach = lookAhead + std::max(0.f, speedMs) * 0.4f;
    aim_ = path_.PointAt(path_.cursor() + reach);

    glm::vec3 to = aim_ - at;
    to.y = 0.f;
    const glm::vec3 fwd = glm::normalize(glm::vec3(t.forward().x, 0.f, t.forward().z));
    const float len = glm::length(to);
    float angle = 0.f;
    if (len > 1e-3f) {
        const glm::vec3 dir = to / len;
        // Right of the heading is positive, as the vehicle's steering is.
        angle = std::atan2(dir.x * fwd.z - dir.z * fwd.x, glm::dot(dir, fwd));
    }
    // Full lock is reached once the aim point lies maxSteerAngle or more to the side; at half that
    // angle the wheel is half turned.
    const float steer = std::clamp(angle / glm::radians(vp.maxSteerAngle), -1.f, 1.f);

    float want = std::min(cruiseSpeedKmh, route_ ? cruiseSpeedKmh : LimitAt(path_.cursor())) / 3.6f;
    // Slower into a bend: the sharper the turn ahead, the slower.
    want *= std::clamp(1.f - std::abs(angle) / glm::radians(90.f), 0.3f, 1.f);
    const float left = path_.remaining();
    // Speed from which 3 m/s² stops the car 1 m before the end: 7 m left allows 6 m/s. Without a
    // route this applies when the lanes could not extend the path far enough.
    if (route_ || path_.remaining() < lookAhead * 3.f)
        want = std::min(want, std::sqrt(2.f * 3.f * std::max(0.f, left - 1.f)));
    const float ahead = ObstacleAhead();
    // Falls to zero 3 m from the obstacle; at 8 m it allows 6 m/s.
    if (ahead >= 0.f) want = std::min(want, std::max(0.f, (ahead - 3.f) * 1.2f));

    // Arrival counts at 1.5 m because the wanted speed reaches zero at 1 m, and the car might
    // otherwise stop short of ever arriving.
    if (route_ && left < 1.5f) {
        arrived_ = true;
        route_ = false;
        holdAfterRoute_ = true;
        path_.Clear();
        vp.SetInput(0.f, 1.f, 0.f);
        return;
    }
    const float err = want - speedMs;
    float throttle = 0.f, brake = 0.f;
    // An error of 2 m/s or more gives full throttle. Up to 0.5 m/s too fast the car just coasts,
    // which keeps it from flicking between the pedals.
    if (err > 0.f) {
        throttle = std::clamp(err * 0.5f, 0.f, 1.f);
    } else if (err < -0.5f) {
        brake = std::clamp(-err * 0.3f, 0.f, 1.f);
    }
    // Without this, a car told to stop but rolling at 0.4 m/s would sit in the coasting band and
    // creep on.
    if (want < 0.2f && speedMs < 0.5f) brake = 1.f;
    vp.SetInput(throttle, brake, steer);
}

void AIVehicle::OnFixedStep() {
    auto* vp = GetComponent<VehiclePhysics>();
    if (!vp) return;
    // The order sets the priority: a route overrides even the player, and the hold after it
    // outlasts the route until input, a new status or a new route ends it. Under AI driving the
    // car goes straight back to the lanes.
    if (route_ || status_ == kAIDriving) {
        Drive(*vp);
        return;
    }
    if (holdAfterRoute_ && status_ != kAIDriving) {
        vp->SetInput(0.f, 1.f, 0.f);
        return;
    }
    if (status_ == kPlayerDriving) {
        vp->SetInput(playerThrottle_, playerBrake_, playerSteer_);
        return;
    }
    // Nobody at the wheel.
    vp->SetInput(0.f, status_ == kEmptyEngineOff ? 1.f : 0.3f, 0.f);
}

}  // namespace packages
