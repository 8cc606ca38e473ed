#pragma once

#include <glm/glm.hpp>

#include "app/lib/pilot/PilotActivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace app {

class PilotControls;

// Along the lanes to a point, in the vehicle the player sits in: the
// vehicle's own route finding drives, the pilot watches it arrive.
class DriveActivity final : public PilotActivity {
  public:
    DriveActivity(PilotControls& controls, glm::vec3 goal);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;

  private:
    PilotControls& controls_;
    glm::vec3 goal_;
    bool routeAsked_ = false;  // for the vehicle below
    engine::Ref<engine::GameObject> driven_;
};

}  // namespace app
