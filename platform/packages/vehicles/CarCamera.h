#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace packages {

// A camera that follows a vehicle from behind and above, swinging round
// after it as it turns, after everything has moved for the frame. It moves
// its own object; put it on the camera, or on a virtual camera.
class CarCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float height = 2.5f;    // metres above the target
    float distance = 6.5f;  // metres behind it
    float lookAtHeight = 1.f;
    float rotationDamping = 3.f;  // how fast it swings round, per second
    float heightDamping = 2.f;

    // Straight to its place behind the target, without easing.
    void SnapToTarget();

  protected:
    void OnEnable() override;
    void OnAfterFrame() override;

  private:
    void Place(float dt);
    bool placed_ = false;
    float yaw_ = 0.f;
    float y_ = 0.f;
};

// The same rig, closer in, for bikes.
class BikeCamera : public CarCamera {
  public:
    BikeCamera() {
        height = 1.8f;
        distance = 4.5f;
    }
};

}  // namespace packages
