/*
 * Moves the player between two states, on foot and seated, and keeps both sides of the link in
 * step: the player's current vehicle, the vehicle's driver and the manager's own inside_ flag.
 * GetIn and GetOut do the changes, Interact picks between them, and OnAfterFrame carries the
 * hidden player along and ends the ride when the vehicle vanishes. Both ways out go through
 * Release.
 */
#include "platform/packages/enterexit/EnterExitManager.h"

#include "platform/engine/Engine.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/CarCamera.h"
#include "platform/packages/vehicles/VehiclePhysics.h"

namespace packages {

void EnterExitManager::OnStart() {
    if (!player) player = gameObject().engine().Objects().FindFirst<EnterExitPlayer>();
}

EnterExitPlayer* EnterExitManager::activePlayer() const {
    return player.get();
}

void EnterExitManager::Interact() {
    EnterExitPlayer* p = activePlayer();
    if (!p) return;
    if (!p->isInVehicle()) {
        if (EnterExitVehicle* v = p->targetVehicle()) GetIn(*v);
    } else {
        GetOut();
    }
}

bool EnterExitManager::GetIn(EnterExitVehicle& vehicle) {
    EnterExitPlayer* p = activePlayer();
    // Everything is checked before anything changes, so a refusal leaves player and vehicle as
    // they were.
    if (!p || p->isInVehicle() || vehicle.occupied() || !vehicle.gameObject().activeInHierarchy())
        return false;
    p->current_ = &vehicle;
    vehicle.driver_ = &p->gameObject();
    if (auto* ai = vehicle.GetComponent<AIVehicle>()) ai->SetStatus(AIVehicle::kPlayerDriving);
    if (auto* vp = vehicle.GetComponent<VehiclePhysics>()) vp->Wake();
    if (CarCamera* cam = vehicle.followCamera.get()) {
        cam->target = &vehicle.gameObject();
        cam->SetEnabled(true);
    }
    // The seat is recorded at once, so a vehicle that vanishes before the next OnAfterFrame still
    // leaves a place to let the player out.
    lastSeat_ = vehicle.SeatPosition();
    lastYaw_ = vehicle.transform().eulerAngles().y;
    inside_ = true;
    p->gameObject().SetActive(false);
    p->transform().SetPosition(lastSeat_);
    // Fired last, so listeners see the finished state.
    onPlayerEntered.Invoke(*p, vehicle);
    return true;
}

// The player is unlinked and placed while his object is still inactive, so whatever wakes with it
// finds him on foot at the final spot.
void EnterExitManager::Release(EnterExitPlayer& p, glm::vec3 at, float yaw) {
    p.current_.reset();
    p.transform().SetPosition(at);
    p.transform().SetEulerAngles({0.f, yaw, 0.f});
    p.gameObject().SetActive(true);
}

bool EnterExitManager::GetOut() {
    EnterExitPlayer* p = activePlayer();
    if (!p || !p->isInVehicle()) return false;
    // Taken as a reference now, because Release clears current_ and the vehicle is still needed
    // for the event afterwards.
    EnterExitVehicle& vehicle = *p->currentVehicle();
    inside_ = false;
    vehicle.driver_.reset();
    if (auto* ai = vehicle.GetComponent<AIVehicle>()) ai->SetStatus(AIVehicle::kEmptyEngineOn);
    if (CarCamera* cam = vehicle.followCamera.get()) cam->SetEnabled(false);
    Release(*p, vehicle.ExitPosition(), vehicle.transform().eulerAngles().y);
    onPlayerExited.Invoke(*p, vehicle);
    return true;
}

void EnterExitManager::OnFrame() {
    if (!interactKey.empty() &&
        gameObject().engine().Service<VirtualKeys>().GetKeyDown(interactKey))
        Interact();
}

void EnterExitManager::OnAfterFrame() {
    EnterExitPlayer* p = activePlayer();
    // The flag is needed besides current_: once the vehicle is destroyed current_ reads null,
    // which looks the same as a player on foot.
    if (!p || !inside_) return;
    EnterExitVehicle* v = p->current_.get();
    if (!v || !v->gameObject().activeInHierarchy()) {
        // The vehicle he sat in is gone: he gets out where it was.
        if (v) v->driver_.reset();
        inside_ = false;
        Release(*p, lastSeat_, lastYaw_);
        return;
    }
    // Refreshed while the vehicle still exists, since these values are the way out when it does
    // not. Only the yaw is kept, so he stays upright on a slope.
    lastSeat_ = v->SeatPosition();
    lastYaw_ = v->transform().eulerAngles().y;
    p->transform().SetPosition(lastSeat_);
    p->transform().SetEulerAngles({0.f, lastYaw_, 0.f});
}

}  // namespace packages
