#pragma once

#include "platform/physics/Collider.h"

namespace physics {

// Upright along the object's up axis; height is the whole length, caps
// included, and is never less than the diameter.
class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.f)
        : radius_(radius), height_(height) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;

  private:
    float radius_;
    float height_;
};

}  // namespace physics
