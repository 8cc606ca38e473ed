#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The police escape: its police shooters back at their start places, at full
// health and with no target, each time the mission's object comes on.
class PoliceEscapeMission : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> EnemiesPositions;
    std::vector<engine::Ref<engine::GameObject>> Enemies;

  protected:
    void OnEnable() override;
};
