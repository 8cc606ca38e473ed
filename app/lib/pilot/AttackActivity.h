#pragma once

#include "app/lib/pilot/PilotActivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace app {

class PilotControls;

// Runs up to the nearest police unit (or pedestrian) and taps the attack
// key until it is down.
class AttackActivity final : public PilotActivity {
  public:
    AttackActivity(PilotControls& controls, bool police);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;

  private:
    PilotControls& controls_;
    bool police_;
    engine::Ref<engine::GameObject> victim_;
};

}  // namespace app
