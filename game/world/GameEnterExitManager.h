#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/packages/enterexit/EnterExitManager.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"

class BGMusicManager;

// The enter/exit package's manager with what the game adds: the car radio,
// the on-foot and driving control sets, and a lock that keeps swaps at
// least a second apart.
class GameEnterExitManager : public packages::EnterExitManager {
  public:
    bool canGetInVehicle = true;
    engine::Ref<engine::GameObject> PlayerControls;
    engine::Ref<engine::GameObject> CarControls;
    engine::Ref<BGMusicManager> m_BgMusicManager;
    float waitTime = 5.f;
    // The scene's handlers of a player getting in and out; each runs only a
    // second or more after the last one ran.
    engine::SceneEvent OnPlayerEnteredVehicle;
    engine::SceneEvent OnPlayerExitedVehicle;

    void Interact() override;
    void Enableinteraction();

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Routine EnableAfter();
    void Gate(const engine::SceneEvent& handlers);
};
