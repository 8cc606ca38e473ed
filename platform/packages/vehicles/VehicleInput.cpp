/*
 * Reads the virtual axes and keys each fixed step and hands them to the AIVehicle on the same
 * object, or straight to VehiclePhysics if there is none. The handbrake is passed on only in the
 * second case.
 */
#include "platform/packages/vehicles/VehicleInput.h"

#include "platform/engine/Engine.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/VehiclePhysics.h"

namespace packages {

void VehicleInput::OnFixedStep() {
    engine::Engine& e = gameObject().engine();
    const VirtualAxes& axes = e.Service<VirtualAxes>();
    const VirtualKeys& keys = e.Service<VirtualKeys>();
    const float throttle = axes.GetAxis(throttleAxis);
    const float steer = axes.GetAxis(steerAxis);
    const float brake = keys.GetKey(brakeKey) ? 1.f : 0.f;
    if (auto* ai = GetComponent<AIVehicle>()) {
        // Input is withheld during a route; the return below also keeps it from bypassing the
        // AIVehicle.
        if (ai->status() == AIVehicle::kPlayerDriving && !ai->hasRoute())
            ai->SetPlayerInput(throttle, brake, steer);
        return;
    }
    if (auto* vp = GetComponent<VehiclePhysics>())
        vp->SetInput(throttle, brake, steer, keys.GetKey(handbrakeKey));
}

}  // namespace packages
