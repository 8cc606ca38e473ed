/*
 * Picks one living target at the start, then each frame steers the player to it and taps a key
 * until it is down. Start fixes the target in victim_ and Step never looks for another, so the
 * activity ends when that one dies, is switched off or goes away. The search, the steering and the
 * key state all go through PilotControls.
 */
#include "app/lib/pilot/AttackActivity.h"

#include <cmath>
#include <string>

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/ThirdPersonController.h"

namespace app {

using engine::Log;

AttackActivity::AttackActivity(PilotControls& controls, bool police)
    : controls_(controls), police_(police) {}

bool AttackActivity::Start(engine::GameObject* player) {
    if (!player) {
        Log::Debug("Pilot: no player to attack with");
        return false;
    }
    float best = 0.f;
    victim_ = controls_.NearestVictim(player->transform().position(), police_, &best);
    if (!victim_) {
        Log::Debug(std::string("Pilot: no ") + (police_ ? "police unit" : "pedestrian") +
                   " to attack");
        return false;
    }
    Log::Debug("Pilot: attacking " + victim_->name() + " " + engine::ToText(std::round(best)) +
               " m away");
    return true;
}

void AttackActivity::Step(engine::GameObject& player) {
    engine::GameObject* victim = victim_.get();
    auto* hp = victim ? victim->GetComponent<packages::Health>() : nullptr;
    if (!victim || !victim->activeInHierarchy() || !hp || hp->isDead()) {
        Log::Debug(std::string("Pilot: ") + (victim ? victim->name() : std::string("the target")) +
                   " is down");
        End();
        return;
    }
    auto* controller = player.GetComponent<packages::ThirdPersonController>();
    if (!controller) return;
    glm::vec3 at = player.transform().position();
    glm::vec3 there = victim->transform().position();
    // Stops at 0.8 of the attack range, 1.6 m for a range of 2 m, which leaves some slack if the
    // target shifts.
    if (controls_.Steer(player, there, 0.8f * controller->attackRange)) {
        glm::vec3 d = there - at;
        // Yaw runs from +z towards +x, so a target due +x gives 90 degrees. Height is left out, so
        // the player does not tilt.
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        player.transform().SetEulerAngles(glm::vec3(0.f, yaw, 0.f));
        // Tapped: down one frame, up the next.
        controls_.SetKey("Attack", !controls_.GetKey("Attack"));
    } else {
        // The last tap may have left the key down, so it is let go while he runs.
        controls_.SetKey("Attack", false);
    }
}

}  // namespace app
