#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/packages/Damage.h"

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

    // Whole again; a character that was dead is announced as revived.
    void ResetHealth();
    // Ignored when already dead or when the amount is not positive; health
    // never drops below 0.
    void Damage(float amount);
    // The blow's value, remembered with who dealt it.
    void TakeDamage(const packages::Damage& damage);
    const packages::Damage& lastDamage() const { return lastDamage_; }
    // Clamped to 0..max; reaching 0 is a death like any other, and rising
    // above it after a death is a revival.
    void SetHealth(float health);
    // Announces what the current health amounts to, for code that set it
    // behind the events' back: a death not yet announced, or a revival.
    void CheckHealthEvents();
    bool isDead() const { return currentHealth_ <= 0.f; }

    engine::Event<float> onDamage;
    engine::Event<> onDeath;
    engine::Event<> onRevive;
    engine::SceneEvent OnReceiveDamage;
    engine::SceneEvent OnDead;
    engine::SceneEvent OnRevive;

  protected:
    void OnCreate() override;

  private:
    void AnnounceDeathOnce();
    void AnnounceRevival();

    float maxHealth_ = 100.f;
    float currentHealth_ = 100.f;
    bool deathAnnounced_ = false;
    packages::Damage lastDamage_;
};

}  // namespace packages
