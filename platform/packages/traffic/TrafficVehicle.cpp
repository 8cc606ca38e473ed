/*
 * Moves a traffic car along a path of lane points by setting its transform each physics step.
 * Enabling resets the run and joins TrafficSystem, and disabling undoes both; in between,
 * OnFixedStep keeps the path long enough through Extend, picks a speed and advances. Death stops
 * the motion but leaves the object active until something switches it off.
 */
#include "platform/packages/traffic/TrafficVehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/packages/Health.h"
#include "platform/packages/PackageRandom.h"
#include "platform/packages/traffic/TrafficSystem.h"
#include "platform/packages/vehicles/LaneNetwork.h"
#include "platform/packages/vehicles/ObstacleRay.h"
#include "platform/physics/Rigidbody.h"

namespace packages {

void TrafficVehicle::OnCreate() {
    if (!rb) rb = GetComponent<physics::Rigidbody>();
    if (!HealthController) HealthController = GetComponent<Health>();
    OnInitialised.Invoke();
}

void TrafficVehicle::OnEnable() {
    // The step writes the transform directly, so the body must not be driven by forces as well.
    if (physics::Rigidbody* body = rb.get()) body->SetKinematic(true);
    if (Health* h = HealthController.get()) {
        // Back in the traffic, whole: a wreck stood in for it meanwhile.
        if (h->isDead()) h->ResetHealth();
        engine::Ref<TrafficVehicle> self(this);
        deathToken_ = h->onDeath.Subscribe([self] {
            if (self) self->Died();
        });
    }
    dead_ = false;
    speed_ = 0.f;
    // An empty path makes the next Extend search for the nearest lane, so a vehicle moved while
    // disabled doesn't resume its old route.
    path_.Clear();
    lane_ = -1;
    gameObject().engine().Service<TrafficSystem>().Join(this);
    OnActivated.Invoke();
}

void TrafficVehicle::OnDisable() {
    if (Health* h = HealthController.get()) h->onDeath.Unsubscribe(deathToken_);
    if (auto* sys = gameObject().engine().FindService<TrafficSystem>()) sys->Leave(this);
    speed_ = 0.f;
    OnDeactivated.Invoke();
}

// Deactivating the object is enough, as OnDisable does the unsubscribing and leaving.
void TrafficVehicle::LeaveTraffic() {
    gameObject().SetActive(false);
}

void TrafficVehicle::Died() {
    // The events fire once per life; OnEnable clears the flag. It is set before them, so listeners
    // already read dead() as true.
    if (dead_) return;
    dead_ = true;
    speed_ = 0.f;
    onDead.Invoke(*this);
    OnDead.Invoke();
}

// Lengthens the path and returns false when it can't. An empty path starts with the rest of the
// nearest lane; otherwise a random successor of the last lane is added, and a lane without
// successors is a dead end.
bool TrafficVehicle::Extend() {
    auto& lanes = gameObject().engine().Service<LaneNetwork>();
    if (lanes.laneCount() == 0) return false;
    if (path_.empty()) {
        const auto spot = lanes.Nearest(transform().position());
        if (spot.lane < 0) return false;
        lane_ = spot.lane;
        limit_ = lanes.lane(lane_).speedLimitKmh;
        path_.Append(lanes.Remainder(lane_, spot.distance));
        return !path_.empty();
    }
    const auto& next = lanes.lane(lane_).next;
    if (next.empty()) return false;
    lane_ = *PackageRandom::Of(gameObject().engine()).Pick(next);
    path_.Append(lanes.lane(lane_).points);
    return true;
}

float TrafficVehicle::ClearAhead() const {
    const engine::Transform& t = transform();
    const float ahead = ObstacleRay(gameObject(), t.position() + glm::vec3(0, 0.8f, 0), t.forward(),
                                    obstacleDistance, obstacleMask);
    // A negative distance means the ray met nothing, which counts as the full range being clear.
    return ahead < 0.f ? obstacleDistance : ahead;
}

void TrafficVehicle::OnFixedStep() {
    if (dead_) return;
    if (path_.empty() && !Extend()) return;
    const float dt = static_cast<float>(gameObject().engine().Time().fixedDeltaTime());
    // Keeps at least 30 m ahead where lanes go on. With default braking the path's end then allows
    // about 20 m/s, so it slows the car only at a dead end.
    while (path_.remaining() < 30.f && Extend()) {
    }
    path_.Trim(10.f);

    // The speed it may go: the lane's, less in a bend ahead, less near
    // whatever stands in front, none at a dead end.
    const glm::vec3 here = path_.PointAt(path_.cursor());
    const glm::vec3 ahead = path_.PointAt(path_.cursor() + 8.f);
    const glm::vec3 fwd = transform().forward();
    glm::vec3 dir = ahead - here;
    dir.y = 0.f;
    float bend = 0.f;
    if (glm::length(dir) > 1e-3f) {
        // The clamp guards acos, which gives NaN when rounding pushes the dot product just past 1.
        bend = std::acos(std::clamp(
            glm::dot(glm::normalize(dir), glm::normalize(glm::vec3(fwd.x, 0, fwd.z))), -1.f, 1.f));
    }
    auto& lanes = gameObject().engine().Service<LaneNetwork>();
    if (lane_ >= 0) limit_ = lanes.lane(lane_).speedLimitKmh;
    float want = std::min(maxSpeedKmh, limit_) / 3.6f;
    // A bend of 45 degrees leaves 55 percent of the speed; from 65 degrees on it stays at 35
    // percent.
    want *= std::clamp(1.f - bend / glm::radians(100.f), 0.35f, 1.f);
    const float clear = ClearAhead() - gap;
    // The highest speed from which braking still stops the car in the space left: 3.5 m at 7 m/s²
    // allows 7 m/s. Space inside the gap counts as zero, so the car stops.
    want = std::min(want, std::sqrt(2.f * braking * std::max(0.f, clear)));
    want = std::min(want, std::sqrt(2.f * braking * std::max(0.f, path_.remaining() - 1.f)));
    if (speed_ < want) {
        speed_ = std::min(want, speed_ + acceleration * dt);
    } else {
        speed_ = std::max(want, speed_ - braking * dt);
    }

    const float at = path_.cursor() + speed_ * dt;
    const glm::vec3 p = path_.PointAt(at);
    const glm::vec3 look = path_.PointAt(at + 2.f) - p;
    engine::Transform& t = transform();
    t.SetPosition(p);
    // When the two points nearly coincide there is no direction to face, so the old heading stays.
    if (glm::length(glm::vec2(look.x, look.z)) > 1e-3f) {
        t.SetEulerAngles({0.f, glm::degrees(std::atan2(look.x, look.z)), 0.f});
    }
    // Brings the cursor up to the new position, from which the next step measures its advance.
    path_.Track(p);
}

}  // namespace packages
