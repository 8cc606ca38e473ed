/*
 * Puts the bike course back to its starting state and lets GetOnBike fire once between two resets,
 * with BikeTriggered as the latch.
 */
#include "game/missions/BikeStuntMission.h"

#include "game/missions/CheckPoints.h"
#include "platform/engine/Log.h"

void BikeStuntMission::ResetMission() {
    // Without a bike nothing is reset, neither the checkpoints nor the latch; a missing course or
    // place skips only its own step.
    packages::Health* bike = Bike.get();
    if (!bike) {
        engine::Log::Error("BikeStuntMission '" + name() + "' has no bike");
        return;
    }
    bike->ResetHealth();
    if (::CheckPoints* course = CheckPoints.get()) course->ResetCheckPoints();
    if (engine::GameObject* place = BikePos.get()) {
        bike->transform().SetPosition(place->transform().position());
        bike->transform().SetRotation(place->transform().rotation());
    }
    BikeTriggered = false;
}

void BikeStuntMission::GetOnbikeAction() {
    if (BikeTriggered) return;
    BikeTriggered = true;
    GetOnBike.Invoke();
}
