#pragma once

#include "app/lib/pilot/PathWalker.h"
#include "app/lib/pilot/PilotActivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace app {

class PilotControls;

// Walks to the door of the nearest standing car (or bike) and presses the
// vehicle key there until the player sits in it.
class EnterActivity final : public PilotActivity {
  public:
    EnterActivity(PilotControls& controls, bool bike);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;

  private:
    PilotControls& controls_;
    bool bike_;
    engine::Ref<engine::GameObject> door_;
    PathWalker walker_;
};

}  // namespace app
