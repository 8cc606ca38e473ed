#include "app/lib/verbs/WorldPilot.h"

#include <limits>

#include "game/GameManager.h"
#include "game/world/DestroyGameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/Health.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/ThirdPersonController.h"

namespace app {

using engine::Log;

namespace {
std::string Where(glm::vec3 p) {
    return engine::ToText(std::round(p.x)) + " " + engine::ToText(std::round(p.z));
}
}  // namespace

WorldPilot::WorldPilot(engine::Engine& engine) : engine_(engine) {
    hook_ = engine_.AddStageHook(engine::Stage::Services, [this] { Tick(); });
}

WorldPilot::~WorldPilot() {
    engine_.RemoveStageHook(hook_);
}

engine::GameObject* WorldPilot::Player() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->Player.get() : nullptr;
}

void WorldPilot::Idle() {
    mode_ = Mode::Idle;
    victim_.reset();
    if (engine::GameObject* p = Player()) {
        if (auto* c = p->GetComponent<packages::ThirdPersonController>())
            c->SetMoveInput(glm::vec2(0.f));
    }
}

void WorldPilot::WalkTo(glm::vec2 xz) {
    mode_ = Mode::Walk;
    goal_ = glm::vec3(xz.x, 0.f, xz.y);
    nextPath_ = 0;
    path_ = {};
    Log::Debug("Pilot: walking to " + Where(goal_));
}

void WorldPilot::DriveTo(glm::vec2 xz) {
    mode_ = Mode::Drive;
    goal_ = glm::vec3(xz.x, 0.f, xz.y);
    Log::Debug("Pilot: driving to " + Where(goal_));
}

void WorldPilot::AttackNearest(bool police) {
    engine::GameObject* player = Player();
    if (!player) {
        Log::Debug("Pilot: no player to attack with");
        return;
    }
    glm::vec3 at = player->transform().position();
    float best = std::numeric_limits<float>::max();
    victim_.reset();
    for (DestroyGameObject* d : engine_.FindAll<DestroyGameObject>()) {
        if (police ? !d->PoliceUnit : !d->human) continue;
        auto* hp = d->GetComponent<packages::Health>();
        if (!hp || hp->isDead()) continue;
        float dist = glm::distance(at, d->transform().position());
        if (dist < best) {
            best = dist;
            victim_ = &d->gameObject();
        }
    }
    if (!victim_) {
        Log::Debug(std::string("Pilot: no ") + (police ? "police unit" : "pedestrian") +
                   " to attack");
        return;
    }
    mode_ = Mode::Attack;
    police_ = police;
    Log::Debug("Pilot: attacking " + victim_->name() + " " + engine::ToText(std::round(best)) +
               " m away");
}

void WorldPilot::PressVehicleKey() {
    engine_.Service<packages::VirtualKeys>().SetKey("F", true);
    releaseKeyAt_ = engine_.frameCount() + 1;
}

void WorldPilot::SetAxis(const std::string& axis, float value) {
    engine_.Service<packages::VirtualAxes>().SetAxis(axis, value);
}

void WorldPilot::Brake(bool on) {
    engine_.Service<packages::VirtualKeys>().SetKey("Brake", on);
}

void WorldPilot::Stop() {
    Idle();
    engine_.Service<packages::VirtualAxes>().ResetAll();
    engine_.Service<packages::VirtualKeys>().SetKey("Brake", false);
}

void WorldPilot::Tick() {
    if (releaseKeyAt_ >= 0 && engine_.frameCount() >= releaseKeyAt_) {
        engine_.Service<packages::VirtualKeys>().SetKey("F", false);
        releaseKeyAt_ = -1;
    }
    if (mode_ == Mode::Idle) return;
    engine::GameObject* player = Player();
    if (!player) return;
    switch (mode_) {
        case Mode::Walk:
            TickWalk(*player);
            break;
        case Mode::Attack:
            TickAttack(*player);
            break;
        case Mode::Drive:
            TickDrive(*player);
            break;
        case Mode::Idle:
            break;
    }
}

bool WorldPilot::Steer(engine::GameObject& player, glm::vec3 goal, float arrive) {
    auto* controller = player.GetComponent<packages::ThirdPersonController>();
    if (!controller || !controller->isActiveAndEnabled()) return false;
    glm::vec3 at = player.transform().position();
    glm::vec2 d(goal.x - at.x, goal.z - at.z);
    float len = glm::length(d);
    if (len <= arrive) {
        controller->SetMoveInput(glm::vec2(0.f));
        return true;
    }
    controller->SetMoveInput(d / len, true);
    return false;
}

void WorldPilot::TickWalk(engine::GameObject& player) {
    glm::vec3 at = player.transform().position();
    double now = engine_.gameTime();
    if (now >= nextPath_) {
        nextPath_ = now + 0.5;
        nav::NavMeshPath path;
        if (nav::NavMeshService::Current().CalculatePath(at, goal_, path) &&
            !path.corners.empty()) {
            path_ = std::move(path);
            corner_ = 0;
        } else {
            path_.corners = {goal_};
            corner_ = 0;
        }
    }
    while (corner_ + 1 < path_.corners.size() &&
           glm::length(glm::vec2(path_.corners[corner_].x - at.x,
                                 path_.corners[corner_].z - at.z)) < 0.6f) {
        ++corner_;
    }
    bool last = corner_ + 1 >= path_.corners.size();
    glm::vec3 next = path_.corners.empty() ? goal_ : path_.corners[corner_];
    if (Steer(player, next, last ? 1.f : 0.f) && last) {
        Log::Debug("Pilot: walked to " + Where(at));
        Idle();
    }
}

void WorldPilot::TickAttack(engine::GameObject& player) {
    engine::GameObject* victim = victim_.get();
    auto* hp = victim ? victim->GetComponent<packages::Health>() : nullptr;
    if (!victim || !victim->activeInHierarchy() || !hp || hp->isDead()) {
        Log::Debug(std::string("Pilot: ") + (victim ? victim->name() : std::string("the target")) +
                   " is down");
        Idle();
        return;
    }
    auto* controller = player.GetComponent<packages::ThirdPersonController>();
    if (!controller) return;
    glm::vec3 at = player.transform().position();
    glm::vec3 there = victim->transform().position();
    if (Steer(player, there, 0.9f * controller->attackRange)) {
        glm::vec3 d = there - at;
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        player.transform().SetEulerAngles(glm::vec3(0.f, yaw, 0.f));
        controller->Attack();
    }
}

void WorldPilot::TickDrive(engine::GameObject& /*player*/) {
    Log::Debug("Pilot: nothing to drive");
    Idle();
}

}  // namespace app
