#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/packages/vehicles/LanePath.h"
#include "platform/physics/PhysicsTypes.h"

namespace physics {
class Rigidbody;
}

namespace packages {

class Health;

// A vehicle of the city's traffic. It glides along the lanes on a kinematic
// body (a traffic car is not a raycast vehicle: it goes where the lane goes),
// at the lane's limit, easing into bends, keeping its distance from what is
// ahead and choosing a way at every junction. Switched off it leaves the
// traffic; switched on again it joins the lane nearest to where it stands.
// When its health dies it stops and tells the game.
class TrafficVehicle : public engine::Component {
  public:
    // The game's parts of a traffic vehicle: a bike's rider and seat, where a
    // thrown-off rider lands, the health and the body.
    bool IsBike = false;
    engine::Ref<engine::GameObject> SitPoint;
    engine::Ref<engine::GameObject> Biker;
    engine::Ref<engine::GameObject> BikerOffPosition;
    engine::Ref<Health> HealthController;
    engine::Ref<physics::Rigidbody> rb;

    float maxSpeedKmh = 50.f;
    float acceleration = 3.f;  // m/s²
    float braking = 7.f;
    float gap = 4.f;  // metres kept to what stands ahead
    float obstacleDistance = 25.f;
    physics::LayerMask obstacleMask = physics::kAllLayers;

    // Hooks where the game seats a bike's rider.
    engine::SceneEvent OnInitialised;
    engine::SceneEvent OnActivated;
    engine::SceneEvent OnDeactivated;
    // The vehicle's health died.
    engine::Event<TrafficVehicle&> onDead;
    engine::SceneEvent OnDead;

    void LeaveTraffic();
    bool inTraffic() const { return isActiveAndEnabled() && !dead_; }
    bool dead() const { return dead_; }
    float speedKmh() const { return speed_ * 3.6f; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;

  private:
    bool Extend();
    float ClearAhead() const;
    void Died();

    LanePath path_;
    int lane_ = -1;
    float limit_ = 50.f;
    float speed_ = 0.f;  // m/s
    bool dead_ = false;
    std::uint64_t deathToken_ = 0;
};

}  // namespace packages
