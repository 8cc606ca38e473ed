#pragma once

#include "app/lib/pilot/PilotActivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace app {

class PilotControls;

// Drives the vehicle the player sits in at the nearest police unit (or
// pedestrian), full throttle, for up to 15 s.
class RamActivity final : public PilotActivity {
  public:
    RamActivity(PilotControls& controls, bool police);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;

  private:
    PilotControls& controls_;
    bool police_;
    double until_ = 0;
    bool rammed_ = false;
    engine::Ref<engine::GameObject> victim_;  // the target of the frame before
};

}  // namespace app
