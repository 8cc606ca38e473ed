/*
 * Answers each wheel ray with the nearest volume in the world's static grid, converting between
 * Bullet's vectors and glm's.
 */
#include "platform/physics/StaticRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics {

void* StaticRaycaster::castRay(const btVector3& from, const btVector3& to,
                               btVehicleRaycasterResult& result) {
    StaticGeometry::Hit hit;
    const glm::vec3 a = Glm(from), b = Glm(to);
    // The vehicle takes null as a wheel touching nothing, so result is left unwritten then.
    if (!world_.staticGeometry().Cast(a, b, hit)) return nullptr;
    const glm::vec3 p = a + (b - a) * hit.fraction;
    result.m_hitPointInWorld = Bt(p);
    result.m_hitNormalInWorld = Bt(hit.normal);
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(hit.object);
}

}  // namespace physics
