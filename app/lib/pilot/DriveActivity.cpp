#include "app/lib/pilot/DriveActivity.h"

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Log.h"
#include "platform/packages/vehicles/AIVehicle.h"

namespace app {

using engine::Log;

DriveActivity::DriveActivity(PilotControls& controls, glm::vec3 goal)
    : controls_(controls), goal_(goal) {}

bool DriveActivity::Start(engine::GameObject*) {
    Log::Debug("Pilot: driving to " + Where(goal_));
    return true;
}

void DriveActivity::Step(engine::GameObject& player) {
    engine::GameObject* vehicle = controls_.Vehicle(player);
    auto* ai = vehicle ? vehicle->GetComponent<packages::AIVehicle>() : nullptr;
    if (!ai) {
        Log::Debug("Pilot: not in a vehicle to drive");
        GiveUp("not in a vehicle to drive");
        return;
    }
    // Each drive asks for its own route, from where the car stands: the one
    // before may have ended (the car has arrived) or may still be driven.
    if (!routeAsked_) {
        routeAsked_ = true;
        driven_ = vehicle;
        if (!ai->DriveTo(goal_)) {
            Log::Debug("Pilot: no way along the lanes to " + Where(goal_));
            GiveUp("no way along the lanes");
        }
        return;
    }
    if (vehicle == driven_.get() && ai->arrived()) {
        Log::Debug("Pilot: drove to " + Where(vehicle->transform().position()));
        Arrive();
    } else if (vehicle != driven_.get() || !ai->hasRoute()) {
        // Another car, or the route dropped by the game: this drive is over.
        Log::Debug("Pilot: the drive to " + Where(goal_) + " was given up");
        GiveUp(vehicle != driven_.get() ? "the player left the car" : "the route was dropped");
    }
}

}  // namespace app
