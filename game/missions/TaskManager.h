#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class TimeCountDownManager;

// Common steps the mission events call (respawn the player, start and stop
// the countdown, an instruction, out of the vehicle), and two services of the
// city: a wreck stands in for a destroyed traffic vehicle for 30 s, and an
// object that fell into the water comes back at the spawn point.
class TaskManager : public engine::Component {
  public:
    // Raised on the scene's signals by GiveInstructions; the HUD shows the
    // instruction box with the text.
    struct InstructionGiven {
        const std::string& Msg;
    };

    static TaskManager* Instance();

    engine::Ref<engine::GameObject> SpawnPosition;
    // The mission countdown, wired by the scene; unwired (or gone), the
    // scene's registered one.
    engine::Ref<TimeCountDownManager> countdown;

    // The player is put there after half a second of game time.
    void SetPlayerPostion();
    void SetPlayerPostion(engine::Transform& Target);
    void RespawnObject(engine::Transform& Obj);
    void StartMissionTimer(std::int32_t time);
    void StopMissionTimer();
    void GiveInstructions(const std::string& Msg);
    void GetOutFromVehicle();
    void OnVehicleHealthEnd(engine::GameObject* vehicle, bool isBike);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline engine::Ref<TaskManager> instance;
    TimeCountDownManager* Countdown() const;
    engine::Routine RespawnPlayer(engine::Ref<engine::GameObject> target);
    engine::Routine ReturnWreck(engine::Ref<engine::GameObject> vehicle,
                                engine::Ref<engine::GameObject> wreck, bool isBike);
};
