/*
 * Chases the nearest victim with the vehicle the player sits in until the time is up, the vehicle
 * is gone or no target is left. Start sets the deadline, and Step picks the target afresh each
 * time. The target of the step before stays in victim_, so that a hit can still be noticed after
 * the choice has moved on.
 */
#include "app/lib/pilot/RamActivity.h"

#include <string>

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/packages/Health.h"

namespace app {

using engine::Log;

RamActivity::RamActivity(PilotControls& controls, bool police)
    : controls_(controls), police_(police) {}

bool RamActivity::Start(engine::GameObject* player) {
    if (!player || !controls_.Vehicle(*player)) {
        Log::Debug("Pilot: not in a vehicle to ram with");
        return false;
    }
    // Counted in game time: a start at 100 s allows steps up to 115 s.
    until_ = controls_.engine().Time().gameTime() + 15.0;
    Log::Debug(std::string("Pilot: ramming the nearest ") +
               (police_ ? "police unit" : "pedestrian"));
    return true;
}

void RamActivity::Step(engine::GameObject& player) {
    engine::GameObject* vehicle = controls_.Vehicle(player);
    if (!vehicle || controls_.engine().Time().gameTime() > until_) {
        Log::Debug(std::string("Pilot: ramming over") +
                   (rammed_ ? " with a hit" : " without a hit"));
        controls_.Halt();
        End();
        return;
    }
    glm::vec3 at = vehicle->transform().position();
    engine::GameObject* target = controls_.NearestVictim(at, police_, nullptr);
    if (!target) {
        // A deadline of zero lies behind the running clock, so the next Step takes the ending
        // branch above, which logs the outcome and halts the controls.
        until_ = 0;
        return;
    }
    // Always forward, the wheel towards the target: one behind is reached by
    // coming round, fast enough to hurt.
    controls_.SetAxis("Horizontal", WheelTowards(*vehicle, target->transform().position()));
    controls_.SetAxis("Vertical", 1.f);
    // A hit shows as the last target hurt, or gone down.
    if (engine::GameObject* last = victim_.get(); last && last != target) {
        auto* lastHp = last->GetComponent<packages::Health>();
        // A switch to another victim alone is no hit: the last one must have lost its Health, died
        // or become inactive.
        if (!lastHp || lastHp->isDead() || !last->activeInHierarchy()) {
            rammed_ = true;
            Log::Debug("Pilot: rammed " + last->name());
        }
    }
    victim_ = target;
    auto* hp = target->GetComponent<packages::Health>();
    if (hp && hp->currentHealth() < hp->maxHealth()) rammed_ = true;
}

}  // namespace app
