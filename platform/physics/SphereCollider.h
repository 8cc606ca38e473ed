/*
 * A collider shaped as a sphere, with radius 0.5 unless the caller gives another.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace physics {

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    // The value as set, even where MakeShape raises it to its minimum.
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;

  private:
    float radius_;
};

}  // namespace physics
