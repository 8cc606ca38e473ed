#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace physics {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() {
    const float r = std::max(radius_, 0.001f);
    // Bullet measures a capsule between the centres of its caps.
    return std::make_unique<btCapsuleShape>(r, std::max(height_ - 2.f * r, 0.f));
}

}  // namespace physics
