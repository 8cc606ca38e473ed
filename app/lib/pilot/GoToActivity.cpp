#include "app/lib/pilot/GoToActivity.h"

#include <algorithm>
#include <utility>

#include "app/lib/pilot/PilotControls.h"
#include "platform/engine/Log.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/BoxCollider.h"

namespace app {

using engine::Log;

namespace {
constexpr float kKerbside = 8.f;    // metres
constexpr float kIntoZone = 2.f;    // half the width of the narrowest volume driven into
constexpr float kShoulders = 0.5f;  // metres
}  // namespace

GoToActivity::GoToActivity(PilotControls& controls, glm::vec3 point, float arrive,
                           std::function<void()> arrived, engine::GameObject* place)
    : controls_(controls),
      goal_(point),
      arrive_(arrive),
      arrived_(std::move(arrived)),
      place_(place),
      placeName_(place ? place->name() : Where(point)) {
    // A trigger volume a vehicle fits in (a checkpoint, a ramp, a garage) is
    // driven into, not stopped beside: its trigger is what the line is for.
    // A pickup on the kerb is still stopped beside.
    auto* box = place ? place->GetComponent<physics::BoxCollider>() : nullptr;
    if (box && box->isTrigger()) {
        const float reach = 0.5f * std::min(box->size().x, box->size().z);
        if (reach >= kIntoZone) zoneReach_ = reach;
        // Anywhere in the volume it was switched off from, he got to it: a
        // garage whose mission completed as the car rolled in, with the
        // panel holding the game before the pilot saw the car stop.
        gotToIt_ = std::max(gotToIt_, 0.5f * glm::length(glm::vec2(box->size().x, box->size().z)));
        volume_ = box->size();
    }
}

bool GoToActivity::ThereAlready(engine::GameObject& player) const {
    const engine::GameObject* place = place_.get();
    if (!place || volume_.x <= 0.f) return false;
    // The body's reach around its middle: half a vehicle's length, or a
    // person's shoulders.
    float body = kShoulders;
    const engine::GameObject* in = controls_.Vehicle(player);
    if (in) {
        if (const auto* box = in->GetComponent<physics::BoxCollider>()) {
            body = 0.5f * std::max(box->size().x, box->size().z);
        }
    } else {
        in = &player;
    }
    const glm::vec3 local = place->transform().InverseTransformPoint(in->transform().position());
    return std::abs(local.x) <= 0.5f * volume_.x + body &&
           std::abs(local.z) <= 0.5f * volume_.z + body &&
           std::abs(local.y) <= 0.5f * volume_.y + body;
}

bool GoToActivity::Start(engine::GameObject*) {
    if (place_) Log::Debug("Pilot: going to " + placeName_);
    return true;
}

void GoToActivity::Step(engine::GameObject& player) {
    bool there = false;
    if (place_) {
        // A place that moves (a van, a car) is followed. One switched off on
        // the way has done its work when the player got to it (a checkpoint
        // passed, a pickup taken); from afar it is simply gone.
        engine::GameObject* place = place_.get();
        if (!place->activeInHierarchy()) {
            glm::vec3 d = place->transform().position() - player.transform().position();
            // At the wheel, beside it is there, as for a place still on.
            const float near = controls_.Vehicle(player) ? std::max(gotToIt_, kKerbside) : gotToIt_;
            if (glm::length(glm::vec2(d.x, d.z)) > near) {
                Log::Debug("Pilot: " + placeName_ + " is gone");
                controls_.Halt();
                arrived_ = nullptr;
                GiveUp(placeName_ + " was switched off before he got there");
                return;
            }
            there = true;
        }
        goal_ = place->transform().position();
    }
    if (!there) {
        engine::GameObject* vehicle = controls_.Vehicle(player);
        there = vehicle ? DriveInto(*vehicle) : walker_.Step(controls_, player, goal_, arrive_);
    }
    if (!there) return;
    Log::Debug("Pilot: reached " + placeName_);
    controls_.Halt();
    Arrive();
}

void GoToActivity::Finish() {
    std::function<void()> then = std::move(arrived_);
    arrived_ = nullptr;
    if (then) then();
}

bool GoToActivity::DriveInto(engine::GameObject& vehicle) {
    auto* ai = vehicle.GetComponent<packages::AIVehicle>();
    if (leg_ == Leg::None) {
        glm::vec3 d = goal_ - vehicle.transform().position();
        bool far = glm::length(glm::vec2(d.x, d.z)) > 25.f;
        leg_ = far && ai && ai->DriveTo(goal_) ? Leg::Lanes : Leg::Straight;
    }
    if (leg_ == Leg::Lanes) {
        if (ai && ai->hasRoute() && !ai->arrived()) return false;
        if (ai) ai->CancelRoute();
        leg_ = Leg::Straight;
    }
    // At the wheel, beside the place is there: a car cannot stop on a
    // point of the kerb, and the last metres straight at it may end in a wall.
    // Into a trigger volume, inside it is.
    return controls_.SteerVehicle(vehicle, goal_,
                                  zoneReach_ > 0.f ? zoneReach_ : std::max(arrive_, kKerbside));
}

}  // namespace app
