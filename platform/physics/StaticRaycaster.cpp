#include "platform/physics/StaticRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace physics {

void* StaticRaycaster::castRay(const btVector3& from, const btVector3& to,
                               btVehicleRaycasterResult& result) {
    StaticGeometry::Hit hit;
    const glm::vec3 a(from.x(), from.y(), from.z()), b(to.x(), to.y(), to.z());
    if (!world_.staticGeometry().Cast(a, b, hit)) return nullptr;
    const glm::vec3 p = a + (b - a) * hit.fraction;
    result.m_hitPointInWorld = btVector3(p.x, p.y, p.z);
    result.m_hitNormalInWorld = btVector3(hit.normal.x, hit.normal.y, hit.normal.z);
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(hit.object);
}

}  // namespace physics
