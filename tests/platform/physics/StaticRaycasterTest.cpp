/*
 * Casts the same rays through physics::StaticRaycaster and through Bullet's own rayTest and
 * requires the two to agree. The fixture builds the default city and runs two frames before a test
 * begins. One test walks a table of rays taken from the city's first building, ramp and water,
 * comparing hit, object, distance, point and normal. The other keeps a single caster while a box
 * is moved and then switched off, stepping a frame after each change before casting again.
 */
#include "platform/physics/StaticRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "content/CityData.h"
#include "content/CityGeometry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineTest.h"

namespace {

// The wheels' caster against Bullet's own ray test over the real city: the
// same volume, the same point and the same face, for rays down onto streets,
// roofs and ramps, into walls, along the lake's edge and through nothing.
class StaticRaycasterTest : public EngineTest {
  protected:
    StaticRaycasterTest() {
        city = content::DefaultCity();
        content::BuildCityGeometry(*eng, eng->CreateObject("City"), *city);
        StepFrames(2);
    }
    const content::CityData* city = nullptr;
};

struct Ray {
    const char* what;
    glm::vec3 from, to;
};

TEST_F(StaticRaycasterTest, HitsWhatBulletsRayHitsOnTheCity) {
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->buildings.empty());
    ASSERT_FALSE(city->ramps.empty());
    ASSERT_FALSE(city->water.empty());
    const content::CityBox& b = city->buildings.front();
    // The middle of the roof: half the height above the box's centre. The wall point is found the
    // same way, half the width towards negative x, so offsets from either one start on a face.
    const glm::vec3 top = b.center + glm::vec3(0, b.size.y * 0.5f, 0);
    const glm::vec3 wall = b.center - glm::vec3(b.size.x * 0.5f, 0, 0);
    const content::CityRamp& r = city->ramps.front();
    const content::CityWater& w = city->water.front();
    const glm::vec3 shore = w.center + glm::vec3(w.size.x * 0.5f, 0, 0);
    // Three units out from the wall, so the rays that use its x and z run beside the building and
    // not through it.
    const glm::vec3 street = b.center - glm::vec3(b.size.x * 0.5f + 3.f, 0, 0);
    // Long enough to cross the roof from both starting heights: a ray begun 0.7 above ends 0.5
    // below it, and one begun 0.5 above ends 0.7 below.
    const glm::vec3 down(0, -1.2f, 0);
    // The two rays at the lake stand 0.3 to either side of the water's edge, the one out of a
    // building starts inside its box, and the last two point away from the ground or stop one unit
    // above zero height.
    const Ray rays[] = {
        {"a wheel's ray onto the street", {street.x, 0.6f, street.z}, {street.x, -0.6f, street.z}},
        {"onto a roof", top + glm::vec3(0.3f, 0.7f, 0.2f),
         top + glm::vec3(0.3f, 0.7f, 0.2f) + down},
        {"over a roof's corner", top + glm::vec3(b.size.x * 0.5f - 0.05f, 0.5f, 0),
         top + glm::vec3(b.size.x * 0.5f - 0.05f, 0.5f, 0) + down},
        {"into a wall", wall - glm::vec3(10, -1, 0), wall + glm::vec3(1, 1, 0.5f)},
        {"slantwise into a wall", wall + glm::vec3(-6, 3, -4), wall + glm::vec3(1, 1, 0)},
        {"onto a ramp's middle", r.center + glm::vec3(0, 3, 0), r.center - glm::vec3(0, 3, 0)},
        {"onto a ramp near its end", r.center + glm::vec3(0.2f, 3, 0.3f),
         r.center + glm::vec3(0.2f, -3, 0.3f)},
        {"at the lake's edge, inside", shore + glm::vec3(-0.3f, 2, 0),
         shore + glm::vec3(-0.3f, -2, 0)},
        {"at the lake's edge, outside", shore + glm::vec3(0.3f, 2, 0),
         shore + glm::vec3(0.3f, -2, 0)},
        {"out of a building", b.center, b.center + glm::vec3(0, 0, b.size.z)},
        {"up into the sky", {street.x, 0.5f, street.z}, {street.x, 30.f, street.z}},
        {"short of the ground", {street.x, 3.f, street.z}, {street.x, 1.f, street.z}},
    };
    auto& world = physics::PhysicsWorld::Current();
    physics::StaticRaycaster caster(world);
    for (const Ray& ray : rays) {
        SCOPED_TRACE(ray.what);
        const btVector3 from(ray.from.x, ray.from.y, ray.from.z), to(ray.to.x, ray.to.y, ray.to.z);
        // Bullet's answer, seeing only what stands still and is solid.
        struct Solid : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            // Replaces the base class's test of collision groups and masks, so only these two
            // flags decide. Objects without contact response are passed through, as are dynamic
            // and kinematic ones.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o->hasContactResponse() && o->isStaticObject();
            }
        } bullet(from, to);
        world.bullet().rayTest(from, to, bullet);
        btVehicleRaycaster::btVehicleRaycasterResult ours;
        void* hit = caster.castRay(from, to, ours);
        // Both casters must agree on whether there is a hit at all. A shared miss is a valid
        // result, but it leaves nothing further to compare, so the loop moves on before the result
        // fields are read.
        ASSERT_EQ(hit != nullptr, bullet.hasHit());
        if (!hit) continue;
        EXPECT_EQ(hit, bullet.m_collisionObject);
        // Bullet casts a general convex shape and stops up to a few
        // centimetres short on the kilometre-wide ground; ours is exact.
        const float length = from.distance(to);
        // Fractions are scaled by the ray's length to make the tolerance a distance in world
        // units. On a ray 1.2 long, 0.04 units is a fraction of about 0.033; on a longer ray the
        // same distance is a smaller fraction.
        EXPECT_NEAR(ours.m_distFraction * length, bullet.m_closestHitFraction * length, 0.04f);
        EXPECT_NEAR(ours.m_hitPointInWorld.distance(bullet.m_hitPointWorld), 0.f, 0.04f);
        // Only Bullet's normal is normalized here, so ours has to come back at about unit length
        // to pass. For two unit vectors, 0.999 allows an angle of roughly 2.6 degrees.
        EXPECT_GT(ours.m_hitNormalInWorld.dot(bullet.m_hitNormalWorld.normalized()), 0.999f);
    }
}

// A volume placed by code after the city was filed is met where it stands.
TEST_F(StaticRaycasterTest, FollowsAVolumeThatWasMoved) {
    auto& world = physics::PhysicsWorld::Current();
    engine::GameObject* crate = eng->CreateObject("Crate");
    crate->transform().SetPosition({0, 40, 0});
    // A box 2 units high centred at y = 40 has its top face at 41, the height expected of both
    // hits below.
    crate->AddComponent<physics::BoxCollider>(glm::vec3(2, 2, 2));
    StepFrames(1);
    // Made once, while the crate is at its first place, and used for all four casts, so the later
    // answers show that it notices changes without being built again.
    physics::StaticRaycaster caster(world);
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    ASSERT_TRUE(caster.castRay({0, 45, 0}, {0, 35, 0}, hit));
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 41.f, 1e-3f);
    crate->transform().SetPosition({100, 40, 0});
    StepFrames(1);
    EXPECT_FALSE(caster.castRay({0, 45, 0}, {0, 35, 0}, hit));
    // Half a unit off the centre in x and z, which is still within the box's half width of 1.
    ASSERT_TRUE(caster.castRay({100.5f, 45, 0.5f}, {100.5f, 35, 0.5f}, hit));
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 41.f, 1e-3f);
    // The ray that has just hit is repeated after switching the crate off, so a miss can only come
    // from the crate being inactive.
    crate->SetActive(false);
    StepFrames(1);
    EXPECT_FALSE(caster.castRay({100.5f, 45, 0.5f}, {100.5f, 35, 0.5f}, hit));
}

}  // namespace
