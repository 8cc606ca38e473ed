#include "app/lib/pilot/WorldPilot.h"

#include <utility>

#include "app/lib/pilot/AttackActivity.h"
#include "app/lib/pilot/DriveActivity.h"
#include "app/lib/pilot/EnterActivity.h"
#include "app/lib/pilot/GoToActivity.h"
#include "app/lib/pilot/RamActivity.h"
#include "app/lib/pilot/WalkActivity.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/ThirdPersonController.h"

namespace app {

WorldPilot::WorldPilot(engine::Engine& engine) : engine_(engine), controls_(engine) {
    hook_ = engine_.AddStageHook(engine::Stage::Services, [this] { Tick(); });
}

WorldPilot::~WorldPilot() {
    engine_.RemoveStageHook(hook_);
}

void WorldPilot::Idle() {
    current_.reset();
    if (engine::GameObject* p = controls_.Player()) {
        if (auto* c = p->GetComponent<packages::ThirdPersonController>())
            c->SetMoveInput(glm::vec2(0.f));
    }
}

void WorldPilot::Begin(std::unique_ptr<PilotActivity> activity) {
    if (activity->Start(controls_.Player())) current_ = std::move(activity);
}

void WorldPilot::WalkTo(glm::vec2 xz) {
    Begin(std::make_unique<WalkActivity>(controls_, glm::vec3(xz.x, 0.f, xz.y)));
}

void WorldPilot::DriveTo(glm::vec2 xz) {
    Begin(std::make_unique<DriveActivity>(controls_, glm::vec3(xz.x, 0.f, xz.y)));
}

void WorldPilot::EnterNearest(bool bike) {
    Begin(std::make_unique<EnterActivity>(controls_, bike));
}

void WorldPilot::RamNearest(bool police) {
    Begin(std::make_unique<RamActivity>(controls_, police));
}

void WorldPilot::AttackNearest(bool police) {
    Begin(std::make_unique<AttackActivity>(controls_, police));
}

void WorldPilot::GoTo(engine::GameObject& place, float arrive, std::function<void()> arrived) {
    Idle();
    Begin(std::make_unique<GoToActivity>(controls_, place.transform().position(), arrive,
                                         std::move(arrived), &place));
}

void WorldPilot::GoTo(glm::vec3 point, float arrive, std::function<void()> arrived) {
    Idle();
    Begin(std::make_unique<GoToActivity>(controls_, point, arrive, std::move(arrived), nullptr));
}

void WorldPilot::PressVehicleKey() {
    PressKey("F");
}

void WorldPilot::PressKey(const std::string& key) {
    controls_.PressKey(key);
}

void WorldPilot::SetAxis(const std::string& axis, float value) {
    controls_.SetAxis(axis, value);
}

void WorldPilot::Brake(bool on) {
    controls_.SetKey("Brake", on);
}

void WorldPilot::Stop() {
    Idle();
    engine_.Service<packages::VirtualAxes>().ResetAll();
    controls_.SetKey("Brake", false);
}

void WorldPilot::Tick() {
    controls_.ReleasePressedKey();
    if (!current_) return;
    engine::GameObject* player = controls_.Player();
    if (!player) return;
    current_->Step(*player);
    if (!current_->Done()) return;
    // Kept until it has finished: what it runs on arrival may start the next.
    std::unique_ptr<PilotActivity> finished = std::move(current_);
    Idle();
    finished->Finish();
}

}  // namespace app
