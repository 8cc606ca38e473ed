/*
 * Keeps hit points between 0 and the maximum and raises events as they change. Damage, SetHealth
 * and ResetHealth set the value first, then announce what it led to. deathAnnounced_ pairs the two
 * announcements: a death sets it, and a revival is announced only while it is set.
 */
#include "platform/packages/Health.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace packages {

void Health::OnCreate() {
    // Scenes set the maximum while wiring, before anyone wakes; the
    // character starts whole at whatever it ended up as.
    ResetHealth();
}

void Health::SetMaxHealth(float maxHealth) {
    // Written as a negated comparison so that NaN, for which > is false, is refused too.
    if (!(maxHealth > 0.f) || std::isinf(maxHealth)) {
        engine::Log::Error("Health on '" + name() + "' refused a maximum of " +
                           engine::ToText(maxHealth));
        return;
    }
    maxHealth_ = maxHealth;
    currentHealth_ = std::min(currentHealth_, maxHealth_);
}

void Health::ResetHealth() {
    currentHealth_ = maxHealth_;
    AnnounceRevival();
}

void Health::TakeDamage(const packages::Damage& damage) {
    lastDamage_ = damage;
    Damage(damage.damageValue);
}

void Health::CheckHealthEvents() {
    if (isDead()) {
        AnnounceDeathOnce();
    } else {
        AnnounceRevival();
    }
}

void Health::AnnounceRevival() {
    if (!deathAnnounced_) return;
    // Cleared before the events, so a listener that kills the character again gets a new death
    // announced.
    deathAnnounced_ = false;
    onRevive.Invoke();
    OnRevive.Invoke();
}

void Health::Damage(float amount) {
    if (isDead() || !(amount > 0.f)) return;
    // With 30 left, a blow of 50 leaves 0, yet onDamage still passes on the full 50.
    currentHealth_ = std::max(0.f, currentHealth_ - amount);
    onDamage.Invoke(amount);
    OnReceiveDamage.Invoke();
    // A damage listener may already have healed or reset the character.
    if (isDead()) AnnounceDeathOnce();
}

void Health::SetHealth(float health) {
    if (std::isnan(health)) {
        engine::Log::Error("Health on '" + name() + "' refused a health that is not a number");
        return;
    }
    currentHealth_ = std::clamp(health, 0.f, maxHealth_);
    CheckHealthEvents();
}

void Health::AnnounceDeathOnce() {
    if (deathAnnounced_) return;
    deathAnnounced_ = true;
    onDeath.Invoke();
    OnDead.Invoke();
}

}  // namespace packages
