/*
 * Puts the theft mission back to its starting state: both triggers off, the car on its place, the
 * guards at their posts. Parts the scene has not set are skipped, and the rest is still reset.
 */
#include "game/missions/CarTheftChallenge.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Log.h"
#include "platform/packages/Health.h"
#include "platform/packages/character/CharacterBrain.h"

void ResetGuards(const std::vector<engine::Ref<engine::GameObject>>& guards,
                 const std::vector<engine::Ref<engine::GameObject>>& places) {
    // The places set the count. With 3 guards and 2 places the third guard is left alone; with 2
    // guards and 3 places the third place logs an error.
    for (std::size_t i = 0; i < places.size(); ++i) {
        engine::GameObject* guard = i < guards.size() ? guards[i].get() : nullptr;
        engine::GameObject* place = places[i].get();
        if (!guard || !place) {
            engine::Log::Error("Mission guard " + std::to_string(i) + " or its place is missing");
            continue;
        }
        if (auto* ai = guard->GetComponent<packages::CharacterBrain>()) ai->RemoveCurrentTarget();
        if (auto* health = guard->GetComponent<packages::Health>()) health->ResetHealth();
        guard->transform().SetPosition(place->transform().position());
        guard->transform().SetRotation(place->transform().rotation());
    }
}

void CarTheftChallenge::OnMissionStart() {
    if (engine::GameObject* t = StartTrigger.get()) t->SetActive(false);
    if (engine::GameObject* t = EndTrigger.get()) t->SetActive(false);
    engine::GameObject* car = SpecialCar.get();
    engine::GameObject* place = SpecialCarPos.get();
    if (car && place) {
        // Parenting comes first, because the zero position and identity rotation (w is the first
        // argument) are relative to the place.
        car->transform().SetParent(place);
        car->transform().SetLocalPosition(glm::vec3(0.f));
        car->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    ResetGuards(Enemies, EnemiesPositions);
}
