#pragma once

#include <glm/glm.hpp>

#include "app/lib/pilot/PathWalker.h"
#include "app/lib/pilot/PilotActivity.h"

namespace app {

class PilotControls;

// On foot along the nav mesh to a point.
class WalkActivity final : public PilotActivity {
  public:
    WalkActivity(PilotControls& controls, glm::vec3 goal);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;

  private:
    PilotControls& controls_;
    glm::vec3 goal_;
    PathWalker walker_;
};

}  // namespace app
