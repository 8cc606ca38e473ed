#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/packages/vehicles/LanePath.h"
#include "platform/physics/PhysicsTypes.h"

namespace packages {

class VehiclePhysics;

// Who drives a car or bike: its status, an integer the game reads and sets
// (0 empty with the engine off, 1 empty with the engine on, 2 driven by the
// AI, 3 driven by the player). Driven by the AI it follows the traffic lanes
// at their speed limit, picks a way at each junction, slows in bends and
// brakes for what stands ahead; driven by the player it passes the player's
// inputs on. A route given with DriveTo is driven in either case, then it
// stops.
class AIVehicle : public engine::Component {
  public:
    static constexpr int kEmptyEngineOff = 0;
    static constexpr int kEmptyEngineOn = 1;
    static constexpr int kAIDriving = 2;
    static constexpr int kPlayerDriving = 3;

    bool isBike = false;
    engine::Ref<engine::GameObject> bikeCameraTarget;
    float cruiseSpeedKmh = 45.f;  // never faster, whatever the lane allows
    float lookAhead = 7.f;        // metres along the path the AI steers for
    float obstacleDistance = 14.f;
    physics::LayerMask obstacleMask = physics::kAllLayers;
    // Raised each time the component is enabled while the AI drives, so the
    // game can seat its driver or rider.
    engine::SceneEvent OnEnabledInAIMode;

    int status() const { return status_; }
    void SetStatus(int status);

    // Used while the player drives (status 3) and no route is set.
    void SetPlayerInput(float throttle, float brake, float steer);
    // Drives to the point along the lanes, whoever sits inside; false when
    // the lanes do not lead there.
    bool DriveTo(glm::vec3 goal);
    bool hasRoute() const { return route_; }
    // A route was driven to its end.
    bool arrived() const { return arrived_; }
    void CancelRoute();
    // What the AI aims at now (for tests and the trace).
    glm::vec3 steeringTarget() const { return aim_; }
    const LanePath& path() const { return path_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;

  private:
    void Drive(VehiclePhysics& vp);
    bool ExtendAlongLanes();
    float ObstacleAhead() const;
    float LimitAt(float distance) const;

    int status_ = kAIDriving;
    LanePath path_;
    int lane_ = -1;  // the lane the path ends on, when following lanes
    bool route_ = false;
    bool arrived_ = false;
    // Speed limits along the path: from this distance on, this limit.
    std::vector<std::pair<float, float>> limits_;
    glm::vec3 aim_{0.f};
    float playerThrottle_ = 0.f, playerBrake_ = 0.f, playerSteer_ = 0.f;
    bool holdAfterRoute_ = false;  // stands on the brake until told otherwise
};

}  // namespace packages
