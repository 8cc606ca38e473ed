/*
 * Gives the character tests a common scene: a ground box, characters with feet at their object's
 * position, and the yard to build a nav mesh from. Heights fit together, as the ground's top and
 * the yard both lie at y = 0. Nothing is made until a test asks for it, so those that need no
 * ground or mesh leave them out.
 */
#pragma once

#include <string>

#include "platform/nav/NavGeometry.h"
#include "platform/packages/Health.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

// Characters standing on a ground box: a capsule from the feet up, a body and
// a health.
class CharacterFixture : public EngineTest {
  protected:
    engine::GameObject* Ground() {
        engine::GameObject* g = eng->CreateObject("Ground");
        // The box is 1 m thick, so a centre at -0.5 puts its top at 0.
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<physics::BoxCollider>(glm::vec3(200, 1, 200));
        return g;
    }
    engine::GameObject* Character(const std::string& name, glm::vec3 at, bool kinematic) {
        eng->Objects().BeginBuild();
        engine::GameObject* c = eng->CreateObject(name);
        c->transform().SetPosition(at);
        // A capsule 1.8 m tall with its centre at 0.9 reaches from the feet at 0 up to 1.8.
        c->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f)->SetCenter({0, 0.9f, 0});
        auto* rb = c->AddComponent<physics::Rigidbody>();
        rb->SetMass(70.f);
        rb->SetKinematic(kinematic);
        rb->SetFreezeRotation(true);
        c->AddComponent<packages::Health>();
        eng->Objects().EndBuild();
        return c;
    }
    static packages::Health& HealthOf(engine::GameObject* o) {
        // The object must carry a Health, as those from Character do; the pointer is not checked.
        return *o->GetComponent<packages::Health>();
    }

    // A 30 m yard cut by a trench from z = 0 to 25 between x = 10 and 20.
    static nav::NavGeometry Yard() {
        nav::NavGeometry g;
        g.AddQuad({0, 0}, {10, 30}, 0);
        g.AddQuad({20, 0}, {30, 30}, 0);
        g.AddQuad({10, 25}, {20, 30}, 0);
        return g;
    }
};
