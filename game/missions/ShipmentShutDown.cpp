/*
 * Resets the van to the start of its path, stops or restarts it, and reports its loss through a
 * signal.
 */
#include "game/missions/ShipmentShutDown.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"

namespace {
constexpr float kVanSpeed = 8.f;
}

void ShipmentShutDown::ResetMission() {
    if (media::PathFollower* path = cart.get()) {
        path->speed = kVanSpeed;
        path->SetPosition(0.f);
    }
    if (packages::Health* van = VanHealth.get()) van->SetHealth(van->maxHealth());
}

void ShipmentShutDown::SetCartSpeed(bool Status) {
    if (media::PathFollower* path = cart.get()) path->speed = Status ? kVanSpeed : 0.f;
}

void ShipmentShutDown::MissionFailed() {
    VanLost lost;
    // Emit passes this same object, so a listener can set its mutable failed flag before the next
    // line reads it.
    gameObject().engine().Service<engine::Signals>().Emit(lost);
    if (!lost.failed) engine::Log::Error("ShipmentShutDown: no mission manager to fail");
}
