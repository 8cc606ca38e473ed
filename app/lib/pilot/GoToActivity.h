#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "app/lib/pilot/PathWalker.h"
#include "app/lib/pilot/PilotActivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace app {

class PilotControls;

// Goes where a place (or a point) is, as a player would: on foot along the
// nav mesh, or at the wheel when he sits in a vehicle, along the lanes first
// when it is far, then straight at it. Once there, `arrived` runs.
class GoToActivity final : public PilotActivity {
  public:
    GoToActivity(PilotControls& controls, glm::vec3 point, float arrive,
                 std::function<void()> arrived, engine::GameObject* place);

    bool Start(engine::GameObject* player) override;
    void Step(engine::GameObject& player) override;
    void Finish() override;

  private:
    bool DriveInto(engine::GameObject& vehicle);

    PilotControls& controls_;
    glm::vec3 goal_;
    float arrive_;
    std::function<void()> arrived_;
    engine::Ref<engine::GameObject> place_;
    std::string placeName_;
    float zoneReach_ = 0.f;  // half the trigger volume gone to, at the wheel
    enum class Leg { None, Lanes, Straight };
    Leg leg_ = Leg::None;
    PathWalker walker_;
};

}  // namespace app
