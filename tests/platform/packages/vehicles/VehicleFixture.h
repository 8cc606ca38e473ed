/*
 * Provides the ground and the car builder that vehicle tests share. Car() returns a complete
 * physical car or bike, already enabled but not yet settled, so tests that need it at rest step
 * time first.
 */
#pragma once

#include <string>

#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

// A flat square kilometre of ground and cars to drive on it.
class VehicleFixture : public EngineTest {
  protected:
    VehicleFixture() {
        engine::GameObject* g = eng->CreateObject("Ground");
        // The box is 1 m thick, so centring it at -0.5 puts the surface at y = 0.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<physics::BoxCollider>(glm::vec3(1000, 1, 1000));
    }
    engine::GameObject* Car(const std::string& name, glm::vec3 at, float yaw = 0.f,
                            bool bike = false) {
        eng->Objects().BeginBuild();
        engine::GameObject* car = eng->CreateObject(name);
        car->transform().SetPosition(at);
        car->transform().SetEulerAngles({0, yaw, 0});
        car->AddComponent<physics::BoxCollider>(bike ? glm::vec3(0.6f, 1.0f, 2.0f)
                                                     : glm::vec3(1.8f, 1.0f, 4.2f))
            ->SetCenter({0, 0.9f, 0});
        auto* rb = car->AddComponent<physics::Rigidbody>();
        rb->SetMass(bike ? 250.f : 1200.f);
        auto* vp = car->AddComponent<packages::VehiclePhysics>();
        // Set before EndBuild, so the component starts with the bike's values and not a car's.
        vp->isBike = bike;
        if (bike) {
            vp->wheelBase = 1.4f;
            vp->maxEngineForce = 900.f;
            vp->maxBrakeForce = 15.f;
        }
        eng->Objects().EndBuild();
        return car;
    }
    // The object must carry a VehiclePhysics, as those from Car() do; the result is dereferenced
    // without a check.
    static packages::VehiclePhysics& Physics(engine::GameObject* car) {
        return *car->GetComponent<packages::VehiclePhysics>();
    }
};
