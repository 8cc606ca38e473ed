#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// Brings the controller scene (player and managers) into the gameplay scene,
// waits for its game manager, then switches the city on and starts the
// missions through In_IT.
class EnviormentSceneLoadManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Enviorment;  // may be none
    engine::SceneEvent In_IT;                    // may be empty

    void LoadScene();

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    engine::Routine SwitchScene(std::string SceneName);
};
