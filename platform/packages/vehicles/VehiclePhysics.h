#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace media {
class AudioSource;
}

namespace packages {

// A car or a bike on Bullet's raycast vehicle: the rigid body on the same
// object is the chassis, four wheels hang from it on springs (a bike's stand
// close together, a stand-in for its balance) and the inputs turn into
// engine force at the rear wheels, brakes on all four and a steering angle at
// the front ones. The object's origin sits at ground level when at rest, its
// forward is +z; the chassis collider should clear the ground by a hand's
// breadth, the wheels carry it.
class VehiclePhysics : public engine::Component {
  public:
    bool isBike = false;
    float maxEngineForce = 2400.f;  // newtons at each driven wheel
    float maxBrakeForce = 60.f;     // Bullet's brake impulse per wheel
    float maxSteerAngle = 35.f;     // degrees, at standstill
    float steerSpeed = 3.f;         // radians per second the wheel turns
    float maxSpeedKmh = 140.f;
    float maxReverseKmh = 25.f;
    float wheelRadius = 0.35f;
    float wheelBase = 2.6f;         // front to rear axle, metres
    float trackWidth = 1.6f;        // left to right wheel (a bike's is narrow)
    float connectionHeight = 0.6f;  // wheel mounts above the origin
    float suspensionRest = 0.3f;
    float suspensionStiffness = 25.f;
    float dampingRelaxation = 2.3f;
    float dampingCompression = 4.4f;
    float frictionSlip = 2.f;
    float rollInfluence = 0.05f;

    // The vehicle's door sounds, played by whoever opens its doors.
    engine::Ref<media::AudioSource> doorOpenSound;
    engine::Ref<media::AudioSource> doorCloseSound;

    // throttle -1..1 (below 0 brakes, then reverses), brake 0..1, steer
    // -1..1 (right is positive).
    void SetInput(float throttle, float brake, float steer, bool handbrake = false);
    float throttle() const { return throttle_; }
    float brake() const { return brake_; }
    float steer() const { return steer_; }

    // Along the vehicle's forward axis; negative when reversing.
    float speedKmh() const;
    float forwardSpeed() const;  // metres per second
    int wheelsOnGround() const;
    float steeringAngle() const { return steering_; }  // radians
    bool ready() const { return vehicle_ != nullptr; }
    // A vehicle at rest falls asleep as any body does and then casts no wheel
    // rays; throttle, steering, a contact or a driver getting in wakes it.
    bool asleep() const;
    void Wake();

    VehiclePhysics();
    ~VehiclePhysics() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedStep() override;

  private:
    bool Build();
    void Remove();

    std::unique_ptr<btVehicleRaycaster> rays_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    void* chassis_ = nullptr;  // the body the vehicle was built on
    bool added_ = false;
    float throttle_ = 0.f, brake_ = 0.f, steer_ = 0.f;
    bool handbrake_ = false;
    float steering_ = 0.f;
    // What the wheels were last given (steering, engine force, brake at the
    // front, brake at the rear, bit for bit): a parked car is handed the same
    // every step, and Bullet's setters are a call each a wheel.
    std::array<std::uint32_t, 4> wheelInput_{};
    bool wheelInputSet_ = false;
};

}  // namespace packages
