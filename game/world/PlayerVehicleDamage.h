#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/packages/Damage.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

// On a vehicle the player drives: what it hits fast enough on a damageable
// layer takes damage; when the vehicle itself dies it leaves a wreck and the
// player dies with it.
class PlayerVehicleDamage : public engine::Component {
  public:
    float damageThreshold = 10.f;
    packages::Damage Damage;
    physics::LayerMask damageableLayers = 0;
    engine::Ref<physics::Rigidbody> rb;

    bool IsInDamageableLayer(const engine::GameObject& object) const;
    void OnPlayerCarDead();
    void OnCollisionEnter(engine::GameObject& other, float relativeSpeed) override;

  protected:
    void OnFixedStep() override;

  private:
    // The speed going into this step: contacts are reported after the step
    // has solved them, and a body that stops the vehicle dead would
    // otherwise leave it at walking pace by the time the hit is read.
    float speedBeforeStep_ = 0.f;
};
