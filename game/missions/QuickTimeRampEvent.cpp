#include "game/missions/QuickTimeRampEvent.h"

#include <algorithm>

#include "game/missions/TriggerEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Factories.h"

namespace {

constexpr float kTimeScaleTween = 0.25f;  // seconds of real time

// The object whose body moves the collider's object: the nearest rigid body
// on it or above it, else the object itself.
engine::GameObject& BodyOf(engine::GameObject& other) {
    if (auto* body = other.GetComponentInParent<physics::Rigidbody>()) return body->gameObject();
    return other;
}

// The player's own collider is off while he drives, so the vehicle he sits
// in stands for him: a car or bike whose driving status is the player's, or
// a drivable twin with him on its seat. A vehicle nobody drives is not him.
bool DrivenByPlayer(engine::GameObject& body) {
    if (auto* ai = body.GetComponent<packages::AIVehicle>())
        return ai->status() == packages::AIVehicle::kPlayerDriving;
    if (auto* twin = body.GetComponent<packages::EnterExitVehicle>()) return twin->occupied();
    return false;
}

}  // namespace

void QuickTimeRampEvent::OnFixedStep() {
    ++step_;
}

void QuickTimeRampEvent::OnDisable() {
    // Its routines stop with the object. Nothing is inside a switched-off
    // trigger; what is there when it comes back on enters anew.
    jumps_ = 0;
    inside_.clear();
}

QuickTimeRampEvent::Inside* QuickTimeRampEvent::Find(const engine::GameObject& body) {
    std::erase_if(inside_, [](const Inside& i) { return !i.body; });
    auto it = std::find_if(inside_.begin(), inside_.end(),
                           [&body](const Inside& i) { return i.body.get() == &body; });
    return it == inside_.end() ? nullptr : &*it;
}

bool QuickTimeRampEvent::Counts(engine::GameObject& other) const {
    if (TagCounts(Tags, other)) return true;
    return std::find(Tags.begin(), Tags.end(), "Player") != Tags.end() &&
           DrivenByPlayer(BodyOf(other));
}

void QuickTimeRampEvent::OnTriggerEnter(engine::GameObject& other) {
    if (!Counts(other)) return;
    engine::GameObject& body = BodyOf(other);
    Inside* known = Find(body);
    const bool sameEntry = known && known->seenAtStep >= step_ - 1;
    if (known) {
        known->seenAtStep = step_;
    } else {
        inside_.push_back({&body, step_});
    }
    if (sameEntry) return;
    if (media::VirtualCamera* cam = VirtualCamera.get()) cam->lookAt = &other;
    StartRoutine(Jump());
}

void QuickTimeRampEvent::OnTriggerStay(engine::GameObject& other) {
    if (!Counts(other)) return;
    engine::GameObject& body = BodyOf(other);
    if (Inside* known = Find(body)) {
        known->seenAtStep = step_;
    } else {
        inside_.push_back({&body, step_});
    }
}

engine::Routine QuickTimeRampEvent::Jump() {
    ++jumps_;
    gameObject().engine().Service<engine::Signals>().Emit(JumpStarted{});
    media::VirtualCamera* cam = VirtualCamera.get();
    if (cam) cam->gameObject().SetActive(true);
    tween::TimeScale(SlowMotion, kTimeScaleTween);
    co_await engine::WaitSeconds{timeDelay};
    tween::TimeScale(1.f, kTimeScaleTween);
    if (VirtualCamera) VirtualCamera->gameObject().SetActive(false);
    --jumps_;
    JumpLanded landed{RewardCash};
    gameObject().engine().Service<engine::Signals>().Emit(landed);
    if (!landed.paid) {
        engine::Log::Error("QuickTimeRampEvent '" + name() + "' has no HUD to pay the reward");
    }
}
