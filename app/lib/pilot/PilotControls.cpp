/*
 * Plays the game through virtual axes and keys, and finds the player, his vehicle and possible
 * targets for the activities. Axis and key values stay as set until changed, so steering is
 * renewed each frame and ended with Halt. The one state held here is the key pressed by PressKey,
 * which ReleasePressedKey lets go on a later frame.
 */
#include "app/lib/pilot/PilotControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameManager.h"
#include "game/world/DestroyGameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"
#include "platform/packages/Health.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/vehicles/AIVehicle.h"

namespace app {

// Doubles the signed angle to the goal in radians and clamps it: 0.25 to the right gives 0.5, and
// anything past 0.5, about 29 degrees, gives full lock. Using the dot product as well keeps a goal
// straight behind at full lock, where the cross product alone would give zero.
float WheelTowards(const engine::GameObject& vehicle, glm::vec3 goal) {
    glm::vec3 d = goal - vehicle.transform().position();
    glm::vec3 f = vehicle.transform().forward();
    float cross = f.z * d.x - f.x * d.z;  // > 0: the goal is to the right
    float dot = f.x * d.x + f.z * d.z;
    return std::clamp(std::atan2(cross, dot) * 2.f, -1.f, 1.f);
}

std::string Where(glm::vec3 p) {
    return engine::ToText(std::round(p.x)) + " " + engine::ToText(std::round(p.z));
}

PilotControls::PilotControls(engine::Engine& engine) : engine_(engine) {}

engine::GameObject* PilotControls::Player() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->Player.get() : nullptr;
}

// Climbs from the player's parent, so the nearest ancestor with an AIVehicle is the answer and the
// player himself is not tested.
engine::GameObject* PilotControls::Vehicle(engine::GameObject& player) const {
    for (engine::GameObject* p = player.transform().parent(); p; p = p->transform().parent()) {
        if (p->GetComponent<packages::AIVehicle>()) return p;
    }
    return nullptr;
}

engine::GameObject* PilotControls::NearestVictim(glm::vec3 at, bool police, float* distance) const {
    float best = std::numeric_limits<float>::max();
    engine::GameObject* found = nullptr;
    for (DestroyGameObject* d : engine_.Objects().FindAll<DestroyGameObject>()) {
        if (police ? !d->PoliceUnit : !d->human) continue;
        auto* hp = d->GetComponent<packages::Health>();
        if (!hp || hp->isDead()) continue;
        float dist = glm::distance(at, d->transform().position());
        if (dist < best) {
            best = dist;
            found = &d->gameObject();
        }
    }
    // With nobody found this is the largest float, so check the returned pointer before using the
    // distance.
    if (distance) *distance = best;
    return found;
}

bool PilotControls::Steer(engine::GameObject& player, glm::vec3 goal, float arrive) {
    // The stick, in world axes (x east, y north), and the run key held.
    auto& axes = engine_.Service<packages::VirtualAxes>();
    glm::vec3 at = player.transform().position();
    glm::vec2 d(goal.x - at.x, goal.z - at.z);
    float len = glm::length(d);
    // Also keeps the division below from meeting a zero length, as long as arrive is not negative.
    if (len <= arrive) {
        Halt();
        return true;
    }
    // Dividing by the length gives full deflection at any distance: an offset of (3, 4) becomes
    // 0.6 and 0.8.
    axes.SetAxis("Horizontal", d.x / len);
    axes.SetAxis("Vertical", d.y / len);
    engine_.Service<packages::VirtualKeys>().SetKey("Run", true);
    return false;
}

bool PilotControls::SteerVehicle(engine::GameObject& vehicle, glm::vec3 goal, float arrive) {
    // Height is ignored in the distance, so a goal above or below the car can still be reached.
    glm::vec3 d = goal - vehicle.transform().position();
    float dist = glm::length(glm::vec2(d.x, d.z));
    if (dist <= arrive) {
        Halt();
        return true;
    }
    auto& axes = engine_.Service<packages::VirtualAxes>();
    axes.SetAxis("Horizontal", WheelTowards(vehicle, goal));
    // Slower on the last stretch, so the car stops near the place.
    axes.SetAxis("Vertical", dist < 20.f ? 0.4f : 1.f);
    return false;
}

// Clears only the two axes; keys that are down, such as Run, stay down.
void PilotControls::Halt() {
    auto& axes = engine_.Service<packages::VirtualAxes>();
    axes.SetAxis("Horizontal", 0.f);
    axes.SetAxis("Vertical", 0.f);
}

void PilotControls::SetAxis(const std::string& axis, float value) {
    engine_.Service<packages::VirtualAxes>().SetAxis(axis, value);
}

void PilotControls::SetKey(const std::string& key, bool down) {
    engine_.Service<packages::VirtualKeys>().SetKey(key, down);
}

bool PilotControls::GetKey(const std::string& key) const {
    return engine_.Service<packages::VirtualKeys>().GetKey(key);
}

void PilotControls::PressKey(const std::string& key) {
    auto& keys = engine_.Service<packages::VirtualKeys>();
    // Only one pressed key is remembered. A different one still down is let go first, or its name
    // would be overwritten and it would stay down.
    if (releaseKeyAt_ >= 0 && releaseKey_ != key) keys.SetKey(releaseKey_, false);
    keys.SetKey(key, true);
    releaseKey_ = key;
    // A press on frame 120 sets 121: a release call still in frame 120 does nothing, and the one
    // in 121 lets the key go.
    releaseKeyAt_ = engine_.Time().frameCount() + 1;
}

void PilotControls::ReleasePressedKey() {
    if (releaseKeyAt_ >= 0 && engine_.Time().frameCount() >= releaseKeyAt_) {
        engine_.Service<packages::VirtualKeys>().SetKey(releaseKey_, false);
        // Back to -1, which marks that no key is waiting, so KeyPressed turns false.
        releaseKeyAt_ = -1;
    }
}

}  // namespace app
