#pragma once

#include <limits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/StaticGeometry.h"

class btDiscreteDynamicsWorld;

namespace physics {

class PhysicsStep;

// Sphere overlaps and rays, as PhysicsWorld offers them. The solid volumes no
// body carries are answered from their grid (StaticGeometry), exactly; the
// trigger volumes, out of Bullet's broadphase, from the zones' grid and the
// list of those bodies carry, each weighed by Bullet's own test of the query
// against that one volume; bodies and the solids they carry from Bullet's
// broadphase. Each query first brings Bullet's copies of what may have moved
// up to date.
class PhysicsQueries {
  public:
    // One hit of a ray as Bullet reports it.
    struct RayHit {
        const btCollisionObject* object;
        float fraction;
        glm::vec3 normal;
        int child;
    };

    PhysicsQueries(btDiscreteDynamicsWorld& world, const StaticGeometry& statics,
                   const StaticGeometry& zones, const std::vector<PhysicsEntry*>& carried,
                   PhysicsStep& step);

    int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                      QueryTriggers triggers);
    bool CheckSphere(glm::vec3 center, float radius, LayerMask mask, QueryTriggers triggers);
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, QueryTriggers triggers);
    bool RaycastPast(const engine::GameObject& ignore, glm::vec3 origin, glm::vec3 direction,
                     RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers);
    int RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                   float maxDistance, LayerMask mask, QueryTriggers triggers);

  private:
    bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                 QueryTriggers triggers, bool nearestOnly, float& reach,
                 const engine::GameObject* ignore = nullptr);
    bool NearestHit(float reach, RaycastHit& hit) const;
    void Sync();
    // The trigger volumes whose bounds meet lo..hi, into nearZones_.
    void TriggersAbout(glm::vec3 lo, glm::vec3 hi);

    btDiscreteDynamicsWorld* world_;
    const StaticGeometry& statics_;
    const StaticGeometry& zones_;
    const std::vector<PhysicsEntry*>& carried_;
    PhysicsStep& step_;
    std::vector<btCollisionObject*> nearZones_;
    std::vector<std::pair<PhysicsEntry*, int>> sphereHits_;
    std::vector<Collider*> checkScratch_;
    std::vector<RayHit> rayHits_;
    std::vector<StaticGeometry::Hit> staticHits_;
    glm::vec3 rayFrom_{0.f}, rayDir_{0.f};
};

}  // namespace physics
