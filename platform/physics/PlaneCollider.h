#pragma once

#include "platform/physics/Collider.h"

namespace physics {

// Endless flat ground through the object's origin (and its centre offset),
// facing the object's up axis. Cheaper than a huge box for everything that
// touches it: a wheel's ray or a walker's capsule meets a plane in closed
// form where a box needs an iterative search.
class PlaneCollider : public Collider {
  public:
    PlaneCollider() = default;

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
};

}  // namespace physics
