/*
 * Carries out the steps that mission events ask for and two city services, working through the
 * other managers of the scene. Calls arrive either directly or through the two signals connected
 * in OnCreate, which only the registered instance answers. Moves that must wait, the player's
 * respawn and a wreck's return, run as routines on this component. They hold their objects as Refs
 * and test them again after the wait.
 */
#include "game/missions/TaskManager.h"

#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/world/TrafficBikeRider.h"
#include "game/world/TrafficInteractionManager.h"
#include "game/world/WaterRespawner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"

using engine::Log;

namespace {
constexpr double kRespawnDelay = 0.5;  // seconds of game time
constexpr double kWreckTime = 30.0;    // seconds of game time

void CopyPose(engine::Transform& to, const engine::Transform& from) {
    to.SetPosition(from.position());
    to.SetRotation(from.rotation());
}
}  // namespace

TaskManager* TaskManager::Instance() {
    return engine::FindInstance(instance);
}

void TaskManager::OnCreate() {
    // The first manager created takes the slot and a later one leaves it alone.
    if (!instance) instance = this;
    // The city's calls go to the one task manager, whichever of several hears them.
    engine::ConnectWhileRegistered<WaterRespawner::ObjectFellIn>(
        instance, *this, [this](const auto& fell) { RespawnObject(fell.Obj); });
    engine::ConnectWhileRegistered<TrafficBikeRider::VehicleDied>(
        instance, *this,
        [this](const auto& died) { OnVehicleHealthEnd(&died.vehicle, died.isBike); });
}

void TaskManager::OnDestroy() {
    // Only the registered manager empties the slot, so destroying a second one does not unregister
    // the first.
    if (instance.get() == this) instance.reset();
}

void TaskManager::SetPlayerPostion() {
    StartRoutine(RespawnPlayer(SpawnPosition));
}

void TaskManager::SetPlayerPostion(engine::Transform& Target) {
    // The routine gets the target's object as a Ref, not the Transform reference, because the
    // target may be destroyed during the wait.
    StartRoutine(RespawnPlayer(&Target.gameObject()));
}

engine::Routine TaskManager::RespawnPlayer(engine::Ref<engine::GameObject> target) {
    co_await engine::WaitSeconds{kRespawnDelay};
    // The player and the place are resolved after the wait, so the pose copied is the one the
    // place has at that moment, and an object lost meanwhile ends in the error below.
    GameManager* game = GameManager::Instance();
    engine::GameObject* player = game ? game->Player.get() : nullptr;
    engine::GameObject* place = target.get();
    if (!player || !place) {
        Log::Error("TaskManager: no player or no spawn point to respawn at");
        co_return;
    }
    CopyPose(player->transform(), place->transform());
}

void TaskManager::RespawnObject(engine::Transform& Obj) {
    engine::GameObject* place = SpawnPosition.get();
    if (!place) {
        Log::Error("TaskManager: no spawn position for '" + Obj.gameObject().name() + "'");
        return;
    }
    CopyPose(Obj, place->transform());
}

TimeCountDownManager* TaskManager::Countdown() const {
    if (TimeCountDownManager* wired = countdown.get()) return wired;
    return TimeCountDownManager::Instance();
}

void TaskManager::StartMissionTimer(std::int32_t time) {
    if (TimeCountDownManager* clock = Countdown()) {
        clock->StartAITimer(time);
    } else {
        Log::Error("TaskManager: no countdown in the scene");
    }
}

void TaskManager::StopMissionTimer() {
    // Having no countdown is no error here, unlike in StartMissionTimer: there is nothing to stop.
    if (TimeCountDownManager* clock = Countdown()) clock->StopTimer();
}

void TaskManager::GiveInstructions(const std::string& Msg) {
    // The signal holds a reference to Msg, so a listener that keeps the text beyond the call must
    // copy it.
    gameObject().engine().Service<engine::Signals>().Emit(InstructionGiven{Msg});
}

void TaskManager::GetOutFromVehicle() {
    // The swap manager's own button press: for a driver it swaps back, under
    // the same one-second lock as the button.
    TrafficInteractionManager* swaps = TrafficInteractionManager::Instance();
    if (swaps && swaps->isInVehicle) swaps->GetInVehicle();
}

// Swaps a destroyed vehicle for a pooled wreck at the same pose, then leaves ReturnWreck to undo
// the swap. A null vehicle is ignored.
void TaskManager::OnVehicleHealthEnd(engine::GameObject* vehicle, bool isBike) {
    if (!vehicle) return;
    // Out of traffic: the wreck takes its place until it comes back.
    vehicle->SetActive(false);
    PoolManager::PoolKey key =
        isBike ? PoolManager::PoolKey::DestroyedBike : PoolManager::PoolKey::DestroyedCar;
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* wreck = pools ? pools->GetObjectFromPool(key) : nullptr;
    if (wreck) {
        // The pose is set before the wreck is switched on, so it does not appear first where the
        // pool left it.
        CopyPose(wreck->transform(), vehicle->transform());
        wreck->SetActive(true);
    } else {
        Log::Error("TaskManager: no wreck to stand in for '" + vehicle->name() + "'");
    }
    // Started even when no wreck was found, since the routine also brings the vehicle back. It
    // runs on this manager because the vehicle's own object is now inactive.
    StartRoutine(ReturnWreck(vehicle, wreck, isBike));
}

engine::Routine TaskManager::ReturnWreck(engine::Ref<engine::GameObject> vehicle,
                                         engine::Ref<engine::GameObject> wreck, bool isBike) {
    co_await engine::WaitSeconds{kWreckTime};
    // The two objects are checked separately: if the vehicle is gone after the wait, the wreck
    // still goes back to its pool.
    if (engine::GameObject* v = vehicle.get()) v->SetActive(true);
    PoolManager* pools = PoolManager::Instance.get();
    if (engine::GameObject* w = wreck.get(); w && pools) {
        // The key must be the one the wreck was taken with, which is why isBike is passed through
        // the routine.
        pools->ReturnObjectToPool(
            isBike ? PoolManager::PoolKey::DestroyedBike : PoolManager::PoolKey::DestroyedCar, w);
    }
}
