/*
 * Chooses the nearest fitting vehicle by its door, walks the player there and presses a key at
 * intervals until he sits in a vehicle. Start stores the door and Step reads its position afresh
 * each frame, so a door that moves is followed. The path there is PathWalker's work, the key press
 * PilotControls'.
 */
#include "app/lib/pilot/EnterActivity.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/lib/pilot/PilotControls.h"
#include "game/world/VehicleCrew.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/packages/vehicles/AIVehicle.h"

namespace app {

using engine::Log;

EnterActivity::EnterActivity(PilotControls& controls, bool bike)
    : controls_(controls), bike_(bike) {}

bool EnterActivity::Start(engine::GameObject* player) {
    if (!player) return false;
    glm::vec3 at = player->transform().position();
    float best = std::numeric_limits<float>::max();
    for (packages::AIVehicle* v : controls_.engine().Objects().FindAll<packages::AIVehicle>()) {
        // Skips the wrong kind of vehicle and those the AI is driving.
        if (v->isBike != bike_ || v->status() == packages::AIVehicle::kAIDriving) continue;
        auto* crew = v->GetComponent<VehicleCrew>();
        engine::GameObject* door = crew ? crew->handleTrigger.get() : nullptr;
        if (!door) continue;
        float dist = glm::distance(at, door->transform().position());
        if (dist < best) {
            best = dist;
            door_ = door;
        }
    }
    if (!door_) {
        Log::Debug(std::string("Pilot: no standing ") + (bike_ ? "bike" : "car") + " to take");
        return false;
    }
    Log::Debug("Pilot: going for " + door_->transform().parent()->name() + " " +
               engine::ToText(std::round(best)) + " m away");
    return true;
}

void EnterActivity::Step(engine::GameObject& player) {
    engine::GameObject* door = door_.get();
    if (!door) {
        End();
        return;
    }
    // Checked before the distance to the door, so no further press follows once he is seated. Any
    // vehicle counts, not just the chosen one.
    if (engine::GameObject* vehicle = controls_.Vehicle(player)) {
        Log::Debug("Pilot: in " + vehicle->name());
        End();
        return;
    }
    glm::vec3 goal = door->transform().position();
    glm::vec3 at = player.transform().position();
    if (glm::length(glm::vec2(goal.x - at.x, goal.z - at.z)) < 0.5f) {
        controls_.Halt();
        // Presses fall on frame counts divisible by 30, such as 90 and 120, which leaves time
        // between them for getting in.
        if (!controls_.KeyPressed() && controls_.engine().Time().frameCount() % 30 == 0) {
            controls_.PressKey("F");
        }
        return;
    }
    // The result is not needed: the 0.5 m test above takes over before the walker's 0.3 m is
    // reached.
    walker_.Step(controls_, player, goal, 0.3f);
}

}  // namespace app
