/*
 * Hands every step to a PathWalker with a fixed goal and reports arrival once the walker returns
 * true; Start accepts even a null player, since it only logs.
 */
#include "app/lib/pilot/WalkActivity.h"

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace app {

using engine::Log;

WalkActivity::WalkActivity(PilotControls& controls, glm::vec3 goal)
    : controls_(controls), goal_(goal) {}

bool WalkActivity::Start(engine::GameObject*) {
    Log::Debug("Pilot: walking to " + Where(goal_));
    return true;
}

void WalkActivity::Step(engine::GameObject& player) {
    if (walker_.Step(controls_, player, goal_, 1.f)) {
        Log::Debug("Pilot: walked to " + Where(player.transform().position()));
        Arrive();
    }
}

}  // namespace app
