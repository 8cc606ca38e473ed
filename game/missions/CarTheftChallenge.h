#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The car theft: the car back on its parking place and the guards back at
// their posts, at full health and with no one to shoot at, each time the
// mission starts.
class CarTheftChallenge : public engine::Component {
  public:
    engine::Ref<engine::GameObject> StartTrigger;
    engine::Ref<engine::GameObject> EndTrigger;
    std::vector<engine::Ref<engine::GameObject>> Enemies;
    std::vector<engine::Ref<engine::GameObject>> EnemiesPositions;
    engine::Ref<engine::GameObject> SpecialCar;
    engine::Ref<engine::GameObject> SpecialCarPos;

    void OnMissionStart();
};

// The reset of guards shared by the theft and the police escape: each guard
// i stops targeting, is healed and stands at place i.
void ResetGuards(const std::vector<engine::Ref<engine::GameObject>>& guards,
                 const std::vector<engine::Ref<engine::GameObject>>& places);
