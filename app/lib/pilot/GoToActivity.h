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
    // In a trigger volume gone to (the player, or the vehicle he sits in,
    // within its box): the physics has told the trigger, which is what the
    // line is for, even when a panel that opens then holds the game before
    // the car comes to rest.
    bool ThereAlready(engine::GameObject& player) const override;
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
    // How near a place switched off on the way the player must be for it to
    // have done its work for him.
    float gotToIt_ = 6.f;
    glm::vec3 volume_{0.f};  // the trigger box's size; 0: the place has none
    enum class Leg { None, Lanes, Straight };
    Leg leg_ = Leg::None;
    PathWalker walker_;
};

}  // namespace app
