#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace physics {

class PhysicsWorld;

// Wheel rays for Bullet's raycast vehicle against the solid volumes no body
// carries (the ground, buildings, ramps), through the world's static grid.
// Trigger volumes, the vehicle itself and every moving body stay unseen: a
// car meets another car with its chassis, not its wheels.
class StaticRaycaster : public btVehicleRaycaster {
  public:
    explicit StaticRaycaster(const PhysicsWorld& world) : world_(world) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    const PhysicsWorld& world_;
};

}  // namespace physics
