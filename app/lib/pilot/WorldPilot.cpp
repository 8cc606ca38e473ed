/*
 * Runs one activity at a time and tells ScenarioLines how the line that asked for a move fared.
 * The move verbs check that the goal can be reached, Begin installs the activity, and Tick steps
 * it from the services stage until it is done. current_ and line_ change together: line_ is
 * non-zero only while a move's line awaits its outcome, and it is cleared or replaced as soon as
 * that is told, so no line hears twice.
 */
#include "app/lib/pilot/WorldPilot.h"

#include <cmath>
#include <utility>

#include "app/lib/ScenarioLines.h"
#include "app/lib/pilot/AttackActivity.h"
#include "app/lib/pilot/DriveActivity.h"
#include "app/lib/pilot/EnterActivity.h"
#include "app/lib/pilot/GoToActivity.h"
#include "app/lib/pilot/RamActivity.h"
#include "app/lib/pilot/Reachability.h"
#include "app/lib/pilot/WalkActivity.h"
#include "platform/engine/Text.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/ThirdPersonController.h"

namespace app {

WorldPilot::WorldPilot(engine::Engine& engine) : engine_(engine), controls_(engine) {
    hook_ = engine_.AddStageHook(engine::Stage::Services, [this] { Tick(); });
}

WorldPilot::~WorldPilot() {
    // The hook's callback captures this, so it must not outlive the pilot.
    engine_.RemoveStageHook(hook_);
}

std::string WorldPilot::DroppedFor(int line) const {
    // Rounded to whole milliseconds: a real time of 70.12345 reads as 70.123.
    std::string why = "dropped at " +
                      engine::ToText(std::round(engine_.Time().realTime() * 1000.0) / 1000.0) +
                      " s";
    if (const auto* lines = engine_.FindService<ScenarioLines>()) {
        if (std::string where = lines->Where(line); !where.empty()) why += " for " + where;
    }
    return why;
}

void WorldPilot::Drop(const std::string& why) {
    // The test of current_ keeps the call from Tick silent: there the activity has been moved out
    // already while line_ is still set.
    if (current_ && line_ != 0) engine_.Service<ScenarioLines>().NotArrived(line_, why);
    current_.reset();
    line_ = 0;
    if (engine::GameObject* p = controls_.Player()) {
        if (auto* c = p->GetComponent<packages::ThirdPersonController>())
            c->SetMoveInput(glm::vec2(0.f));
    }
}

void WorldPilot::Begin(std::unique_ptr<PilotActivity> activity, int line, bool move) {
    // Start comes first, so an activity that refuses leaves the one under way, and its line,
    // untouched.
    if (!activity->Start(controls_.Player())) return;
    if (current_ && line_ != 0)
        engine_.Service<ScenarioLines>().NotArrived(line_, DroppedFor(line));
    current_ = std::move(activity);
    // Entering, ramming and attacking store 0 here, so their lines are never reported on by the
    // pilot.
    line_ = move ? line : 0;
    if (line_ != 0) engine_.Service<ScenarioLines>().OnItsWay(line_);
}

std::string WorldPilot::Unreachable(glm::vec3 goal, bool lanes) const {
    const Reachability reach(engine_);
    // A drive is judged by the lanes whether or not the player sits in a vehicle yet. Otherwise
    // his present state decides, and with no player the goal is judged as on foot.
    if (lanes) return reach.AlongTheLanes(goal);
    engine::GameObject* player = controls_.Player();
    if (player && controls_.Vehicle(*player)) return reach.AtTheWheel(goal);
    return reach.OnFoot(goal);
}

std::string WorldPilot::WalkTo(glm::vec2 xz, int line) {
    // The second of the two numbers is the world's z; y is the height and stays 0.
    const glm::vec3 goal(xz.x, 0.f, xz.y);
    if (std::string why = Reachability(engine_).OnFoot(goal); !why.empty()) return why;
    Begin(std::make_unique<WalkActivity>(controls_, goal), line, true);
    return {};
}

std::string WorldPilot::DriveTo(glm::vec2 xz, int line) {
    const glm::vec3 goal(xz.x, 0.f, xz.y);
    if (std::string why = Unreachable(goal, true); !why.empty()) return why;
    Begin(std::make_unique<DriveActivity>(controls_, goal), line, true);
    return {};
}

void WorldPilot::EnterNearest(bool bike, int line) {
    Begin(std::make_unique<EnterActivity>(controls_, bike), line, false);
}

void WorldPilot::RamNearest(bool police, int line) {
    Begin(std::make_unique<RamActivity>(controls_, police), line, false);
}

void WorldPilot::AttackNearest(bool police, int line) {
    Begin(std::make_unique<AttackActivity>(controls_, police), line, false);
}

std::string WorldPilot::GoTo(engine::GameObject& place, float arrive, std::function<void()> arrived,
                             int line) {
    const glm::vec3 at = place.transform().position();
    if (std::string why = Unreachable(at, false); !why.empty()) return place.name() + " at " + why;
    // An unreachable place has returned above and leaves the old activity running. From here on
    // the old one ends even if the new one's Start refuses, unlike in WalkTo, where Begin alone
    // decides.
    Drop(DroppedFor(line));
    Begin(std::make_unique<GoToActivity>(controls_, at, arrive, std::move(arrived), &place), line,
          true);
    return {};
}

std::string WorldPilot::GoTo(glm::vec3 point, float arrive, std::function<void()> arrived,
                             int line) {
    if (std::string why = Unreachable(point, false); !why.empty()) return why;
    Drop(DroppedFor(line));
    Begin(std::make_unique<GoToActivity>(controls_, point, arrive, std::move(arrived), nullptr),
          line, true);
    return {};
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

void WorldPilot::Stop(int line) {
    Drop(DroppedFor(line));
    // Drop lets go of the walking input only, so the axes and the brake key, which SetAxis and
    // Brake can also set with no activity under way, are released here.
    engine_.Service<packages::VirtualAxes>().ResetAll();
    controls_.SetKey("Brake", false);
}

void WorldPilot::Tick() {
    // Comes before the early returns, so that a key pressed for one frame is let go even when no
    // activity or player is there.
    controls_.ReleasePressedKey();
    if (!current_) return;
    engine::GameObject* player = controls_.Player();
    if (!player) return;
    current_->Step(*player);
    if (line_ != 0 && current_->ThereAlready(*player)) {
        // Told once: the line is done, whatever the activity still does, and
        // nothing of the activity's end is news to it.
        engine_.Service<ScenarioLines>().Arrived(line_);
        line_ = 0;
    }
    if (!current_->Done()) return;
    // Kept until it has finished: what it runs on arrival may start the next.
    std::unique_ptr<PilotActivity> finished = std::move(current_);
    // Copied before Drop sets line_ to 0. With current_ already empty, Drop reports nothing and
    // its empty reason goes unused; it only clears the state and the stick.
    const int line = line_;
    Drop({});
    if (line != 0) {
        auto& lines = engine_.Service<ScenarioLines>();
        if (finished->Arrived()) {
            lines.Arrived(line);
        } else {
            lines.NotArrived(line, finished->whyNot());
        }
    }
    // Has to come last. What runs here may call GoTo or another verb, and by now the old line has
    // its outcome and the state is clear, so an activity begun here is not dropped again by this
    // Tick.
    finished->Finish();
}

}  // namespace app
