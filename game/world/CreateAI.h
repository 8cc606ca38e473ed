#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/PhysicsTypes.h"

class AIContoller;
class GameManager;

// Places a pedestrian from the pool at a random waypoint near the player
// every couple of seconds, while the budget allows.
class CreateAI : public engine::Component {
  public:
    float HumanInstantiateTime = 2.f;
    float humanTimer = 0.f;
    bool createHumans = true;
    engine::Ref<GameManager> gameManager;
    float offsetDistanceHumans = 35.f;
    physics::LayerMask WayPointsLayer = 0;
    physics::LayerMask HumanAILayer = 0;

    void CreateAIHuman();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Ref<AIContoller> manager_;
};
