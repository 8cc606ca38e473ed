/*
 * Puts the van back at the start of its path with full speed and health, halts or restarts it, and
 * reports its loss to the mission manager as a failed activity.
 */
#include "game/missions/ShipmentShutDown.h"

#include "game/missions/ActivityManager.h"
#include "platform/engine/Log.h"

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

// True drives, false stops; the position on the path is not touched.
void ShipmentShutDown::SetCartSpeed(bool Status) {
    if (media::PathFollower* path = cart.get()) path->speed = Status ? kVanSpeed : 0.f;
}

void ShipmentShutDown::MissionFailed() {
    if (ActivityManager* missions = ActivityManager::Instance()) {
        missions->CurrentActivityFailed("You Lost The Van", 0, false);
    } else {
        engine::Log::Error("ShipmentShutDown: no mission manager to fail");
    }
}
