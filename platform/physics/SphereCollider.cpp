/*
 * Builds the Bullet sphere for the stored radius; a new radius is stored before ShapeChanged is
 * called.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace physics {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() {
    // A zero or negative radius still gives a sphere, of radius 0.001.
    return std::make_unique<btSphereShape>(std::max(radius_, 0.001f));
}

}  // namespace physics
