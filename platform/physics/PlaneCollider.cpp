/*
 * Supplies Bullet's endless static plane through the local origin, facing local +Y.
 */
#include "platform/physics/PlaneCollider.h"

#include <btBulletCollisionCommon.h>

namespace physics {

std::unique_ptr<btCollisionShape> PlaneCollider::MakeShape() {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
}

}  // namespace physics
