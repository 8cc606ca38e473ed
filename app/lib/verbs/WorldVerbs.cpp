// Scenario control of the player in the city, as the touch controls would
// drive him:
//   at 5 walk 640 700          along the nav mesh to x 640, z 700
//   at 20 attack pedestrian    the nearest pedestrian (or: police), until dead
//   at 25 enter car            walks to the nearest standing car's door (or
//                              bike's) and presses the vehicle key there
//   at 30 vehicle              the vehicle key (F), pressed for one frame
//   at 32 ram police           drives at the nearest police unit (or
//                              pedestrian), for up to 15 s
//   at 31 throttle 1           the driving pedals and wheel, -1 to 1
//   at 31 steer -0.5
//   at 40 brake on|off
//   at 41 drive 300 500        along the lanes to x 300, z 500
//   at 60 stop                 lets go of every control
// HUD buttons are tapped by name with the built-in "tap".

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "app/lib/pilot/WorldPilot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using app::WorldPilot;

std::optional<float> Number(const std::string& text, float lo, float hi, std::string& problem) {
    auto v = engine::ParseDouble(text);
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) {
        problem = "expected a number from " + engine::ToText(lo) + " to " + engine::ToText(hi) +
                  ", not \"" + text + "\"";
        return std::nullopt;
    }
    return static_cast<float>(*v);
}

ScenarioAction ParsePoint(const std::vector<std::string>& args, std::string& problem, bool drive) {
    if (args.size() != 2) {
        problem = "takes X Z";
        return {};
    }
    auto x = Number(args[0], -100000.f, 100000.f, problem);
    if (!x) return {};
    auto z = Number(args[1], -100000.f, 100000.f, problem);
    if (!z) return {};
    glm::vec2 to(*x, *z);
    return [to, drive](const ScenarioStep& step) {
        auto& pilot = step.engine.Service<WorldPilot>();
        const std::string unreachable =
            drive ? pilot.DriveTo(to, step.line) : pilot.WalkTo(to, step.line);
        if (!unreachable.empty()) step.Fail("cannot be reached: " + unreachable);
    };
}

const app::ScenarioVerb kWalk(
    "walk", [](const auto& args, std::string& problem) { return ParsePoint(args, problem, false); },
    "walk X Z");
const app::ScenarioVerb kDrive(
    "drive", [](const auto& args, std::string& problem) { return ParsePoint(args, problem, true); },
    "drive X Z");

const app::ScenarioVerb kAttack(
    "attack",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (args.size() != 1 || (args[0] != "pedestrian" && args[0] != "police")) {
            problem = "attack takes pedestrian or police";
            return {};
        }
        bool police = args[0] == "police";
        return [police](const ScenarioStep& step) {
            step.engine.Service<WorldPilot>().AttackNearest(police, step.line);
        };
    },
    "attack pedestrian|police");

const app::ScenarioVerb kEnter(
    "enter",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (args.size() != 1 || (args[0] != "car" && args[0] != "bike")) {
            problem = "enter takes car or bike";
            return {};
        }
        return [bike = args[0] == "bike"](const ScenarioStep& step) {
            step.engine.Service<WorldPilot>().EnterNearest(bike, step.line);
        };
    },
    "enter car|bike");

const app::ScenarioVerb kRam(
    "ram",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (args.size() != 1 || (args[0] != "pedestrian" && args[0] != "police")) {
            problem = "ram takes pedestrian or police";
            return {};
        }
        return [police = args[0] == "police"](const ScenarioStep& step) {
            step.engine.Service<WorldPilot>().RamNearest(police, step.line);
        };
    },
    "ram pedestrian|police");

const app::ScenarioVerb kVehicle(
    "vehicle",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (!args.empty()) {
            problem = "vehicle takes no arguments";
            return {};
        }
        return
            [](const ScenarioStep& step) { step.engine.Service<WorldPilot>().PressVehicleKey(); };
    },
    "vehicle");

ScenarioAction ParseAxis(const std::vector<std::string>& args, std::string& problem,
                         const char* axis) {
    if (args.size() != 1) {
        problem = "takes one value from -1 to 1";
        return {};
    }
    auto v = Number(args[0], -1.f, 1.f, problem);
    if (!v) return {};
    return [value = *v, axis = std::string(axis)](const ScenarioStep& step) {
        step.engine.Service<WorldPilot>().SetAxis(axis, value);
    };
}

const app::ScenarioVerb kThrottle(
    "throttle",
    [](const auto& args, std::string& problem) { return ParseAxis(args, problem, "Vertical"); },
    "throttle -1..1");
const app::ScenarioVerb kSteer(
    "steer",
    [](const auto& args, std::string& problem) { return ParseAxis(args, problem, "Horizontal"); },
    "steer -1..1");

const app::ScenarioVerb kBrake(
    "brake",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
            problem = "brake takes on or off";
            return {};
        }
        return [on = args[0] == "on"](const ScenarioStep& step) {
            step.engine.Service<WorldPilot>().Brake(on);
        };
    },
    "brake on|off");

const app::ScenarioVerb kStop(
    "stop",
    [](const std::vector<std::string>& args, std::string& problem) -> ScenarioAction {
        if (!args.empty()) {
            problem = "stop takes no arguments";
            return {};
        }
        return [](const ScenarioStep& step) { step.engine.Service<WorldPilot>().Stop(step.line); };
    },
    "stop");

}  // namespace

std::vector<app::ScenarioVerb> app::WorldVerbs() {
    return {kWalk, kDrive, kAttack, kEnter, kRam, kVehicle, kThrottle, kSteer, kBrake, kStop};
}
