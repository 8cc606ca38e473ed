#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/packages/Health.h"

class CheckPoints;

// The bike stunt course's reset and the first get-on of each attempt.
class BikeStuntMission : public engine::Component {
  public:
    engine::Ref<engine::GameObject> BikePos;
    engine::Ref<::CheckPoints> CheckPoints;  // the mission's course
    engine::Ref<packages::Health> Bike;
    engine::SceneEvent GetOnBike;
    bool BikeTriggered = false;

    void ResetMission();
    void GetOnbikeAction();
};
