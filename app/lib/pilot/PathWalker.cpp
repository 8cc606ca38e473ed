/*
 * Turns a goal into a route of corners and steers the player along it, one call per frame. The
 * route, the current corner and the time of the next search persist between calls, so one walker
 * serves one walk at a time. When no route is found, the goal itself becomes the only corner.
 */
#include "app/lib/pilot/PathWalker.h"

#include <utility>

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/nav/NavMeshService.h"

namespace app {

bool PathWalker::Step(PilotControls& controls, engine::GameObject& player, glm::vec3 goal,
                      float arrive) {
    glm::vec3 at = player.transform().position();
    double now = controls.engine().Time().gameTime();
    if (now >= nextPath_) {
        nextPath_ = now + 0.5;
        nav::NavMeshPath path;
        nav::NavMeshService& nav = nav::NavMeshService::Current();
        // Only a complete path will do here; the fallback below also takes a partial one.
        bool found = nav.CalculatePath(at, goal, path) && !path.corners.empty() &&
                     path.status == nav::PathStatus::Complete;
        if (!found) {
            // A goal off the walkways (a yard, a bike in a lot): along them
            // to the nearest walkable point, then straight on.
            nav::NavMeshHit near;
            found = nav.SamplePosition(goal, kOffWalkways, near) &&
                    nav.CalculatePath(at, near.position, path) && !path.corners.empty();
        }
        if (found) {
            path_ = std::move(path);
        } else {
            path_.corners = {goal};
        }
        corner_ = 0;
    }
    // Passes corners within 0.6 m on the ground but never steps beyond the last, so the index
    // stays valid.
    while (corner_ + 1 < path_.corners.size() &&
           glm::length(glm::vec2(path_.corners[corner_].x - at.x,
                                 path_.corners[corner_].z - at.z)) < 0.6f) {
        ++corner_;
    }
    bool last = corner_ + 1 >= path_.corners.size();
    glm::vec3 next = path_.corners.empty() ? goal : path_.corners[corner_];
    // The goal replaces the last corner, which covers the stretch off the walkways and any move
    // since the last search.
    if (last) next = goal;
    return controls.Steer(player, next, last ? arrive : 0.f) && last;
}

}  // namespace app
