#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace packages {

// Hit points of a character or vehicle. Health is dead at 0 and stays dead
// until reset or set above 0; each death is announced once.
class Health : public engine::Component {
  public:
    float maxHealth() const { return maxHealth_; }
    // Positive and finite, or refused with a log line. Current health is
    // lowered to fit; it is not raised.
    void SetMaxHealth(float maxHealth);
    float currentHealth() const { return currentHealth_; }

    void ResetHealth();
    // Ignored when already dead or when the amount is not positive; health
    // never drops below 0.
    void Damage(float amount);
    // Clamped to 0..max; reaching 0 is a death like any other.
    void SetHealth(float health);
    bool isDead() const { return currentHealth_ <= 0.f; }

    engine::Event<float> onDamage;
    engine::Event<> onDeath;
    engine::SceneEvent OnReceiveDamage;
    engine::SceneEvent OnDead;

  protected:
    void OnCreate() override;

  private:
    void AnnounceDeathOnce();

    float maxHealth_ = 100.f;
    float currentHealth_ = 100.f;
    bool deathAnnounced_ = false;
};

}  // namespace packages
