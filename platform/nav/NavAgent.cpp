/*
 * Moves an object along a computed path, corner by corner. SetDestination fills path_ and sets
 * next_ to the corner to walk toward; OnFrame spends the frame's distance and advances next_, and
 * a next_ equal to the corner count means the goal is reached. Arriving clears hasPath_ but keeps
 * the corners, so the finished path can still be read.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshService.h"

namespace nav {

bool NavAgent::SetDestination(glm::vec3 target) {
    destination_ = target;
    arrived_ = false;
    NavMeshService& service = gameObject().engine().Service<NavMeshService>();
    if (!service.CalculatePath(transform().position(), target, path_)) {
        hasPath_ = false;
        next_ = 0;
        return false;
    }
    hasPath_ = true;
    next_ = path_.corners.size() > 1 ? 1 : 0;
    return true;
}

// Leaves arrived_ and destination_ as they are; only SetDestination clears the arrival.
void NavAgent::ResetPath() {
    hasPath_ = false;
    path_.corners.clear();
    path_.status = PathStatus::Invalid;
    next_ = 0;
    velocity_ = glm::vec3(0.f);
}

// With the next corner 3 m away and 4 m of path after it, this gives 7. The stopping distance is
// not taken off.
float NavAgent::remainingDistance() const {
    if (!hasPath_ || next_ >= path_.corners.size()) return 0.f;
    float total = glm::length(path_.corners[next_] - transform().position());
    for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
        total += glm::length(path_.corners[i] - path_.corners[i - 1]);
    return total;
}

bool NavAgent::Warp(glm::vec3 position) {
    NavMeshHit hit;
    if (!gameObject().engine().Service<NavMeshService>().SamplePosition(position, 5.f, hit))
        return false;
    transform().SetPosition(hit.position);
    ResetPath();
    return true;
}

void NavAgent::OnDisable() {
    velocity_ = glm::vec3(0.f);
}

void NavAgent::OnFrame() {
    const float dt = static_cast<float>(gameObject().engine().Time().deltaTime());
    // A zero time step must leave here, because the velocity below is divided by dt.
    if (!hasPath_ || stopped_ || dt <= 0.f) {
        velocity_ = glm::vec3(0.f);
        return;
    }
    engine::Transform& t = transform();
    const glm::vec3 start = t.position();
    glm::vec3 at = start;
    float budget = speed * dt;
    // Walk toward the corners, spending this frame's distance; stop short of
    // the goal by the stopping distance.
    while (budget > 0.f && next_ < path_.corners.size()) {
        const bool last = next_ + 1 == path_.corners.size();
        glm::vec3 target = path_.corners[next_];
        glm::vec3 to = target - at;
        float d = glm::length(to);
        if (last) {
            // With 5 m to the goal and a stopping distance of 2, left is 3, and a large enough
            // budget moves the agent 3/5 of the way.
            const float left = d - stoppingDistance;
            if (left <= 1e-4f) {
                next_ = path_.corners.size();
                break;
            }
            if (budget >= left) {
                at += to * (left / d);
                next_ = path_.corners.size();
                break;
            }
        } else if (budget >= d) {
            at = target;
            // The rest of the budget carries over, so corners cost no time: 0.35 m to spend with a
            // corner 0.2 m away leaves 0.15 m for the next stretch.
            budget -= d;
            ++next_;
            continue;
        }
        at += to * (budget / std::max(d, 1e-6f));
        budget = 0.f;
    }
    t.SetPosition(at);
    velocity_ = (at - start) / dt;
    glm::vec3 flat{velocity_.x, 0.f, velocity_.z};
    if (updateRotation && glm::length(flat) > 1e-4f) {
        const float want = glm::degrees(std::atan2(flat.x, flat.z));
        const float have = t.eulerAngles().y;
        // The shortest signed turn: from 350 to 10 gives 200 - 180 = 20, not -340. Adding 540
        // keeps the fmod input from going negative for a current yaw up to 360.
        float diff = std::fmod(want - have + 540.f, 360.f) - 180.f;
        const float step = angularSpeed * dt;
        diff = std::clamp(diff, -step, step);
        t.SetEulerAngles({0.f, have + diff, 0.f});
    }
    if (next_ >= path_.corners.size()) {
        hasPath_ = false;
        arrived_ = true;
    }
}

}  // namespace nav
