/*
 * Turns the argument words of a scenario line into an action to be run later against the simulated
 * phone. BuiltinVerbs hands out a table that ties each verb to one parser. A parser checks its
 * arguments when it is called; on bad input it writes the reason into problem and returns an empty
 * action. On good input it returns a lambda that holds the parsed values by copy and touches the
 * engine only through the step it is given. What depends on the running game, such as whether a
 * named object exists, can therefore only be checked inside the lambda, which reports it through
 * step.Fail.
 */
#include "app/lib/BuiltinVerbs.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

#include "app/lib/NearestNames.h"
#include "app/lib/TapTargets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/ui/Button.h"

namespace app {
namespace {

// Writes problem only on a mismatch, so a caller can return at once when this is false. With n 2
// and one word given, the text is "takes 2 arguments, got 1".
bool Arity(const std::vector<std::string>& args, std::size_t n, std::string& problem) {
    if (args.size() == n) return true;
    problem = "takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + ", got " +
              std::to_string(args.size());
    return false;
}

// A parsed infinity or NaN is turned away here. NaN in particular would slip through the range
// checks below, since every comparison such as *level < 0 is false for it.
std::optional<double> FiniteNumber(std::string_view text) {
    auto v = engine::ParseDouble(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// The name is not checked while parsing, because the objects a tap can reach are only known once
// the step runs.
ScenarioAction ParseTap(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 1, problem)) return {};
    return [name = args[0]](const ScenarioStep& step) {
        if (!step.engine.Objects().Find(name)) {
            // The suggestions come from what can be tapped at this moment, so the hint reflects
            // the screen the step met. With two near names it grows to " (tappable now: A, B", and
            // the closing bracket is added only in the Fail call; with none it stays empty and no
            // bracket appears.
            std::vector<std::string> near = Nearest(name, TappableObjects(step.engine));
            std::string hint;
            for (const std::string& n : near)
                hint += (hint.empty() ? " (tappable now: " : ", ") + n;
            step.Fail("no active object named \"" + name + "\"" + (hint.empty() ? "" : hint + ")"));
            return;
        }
        // Several live objects may share a name; the first whose button can
        // take the tap gets it.
        bool sawButton = false;
        // The search covers all buttons and not just the object found above, since that one may be
        // a namesake without a usable button.
        for (ui::Button* button : step.engine.Objects().FindAll<ui::Button>()) {
            if (button->gameObject().name() != name) continue;
            sawButton = true;
            if (button->CanClick()) {
                // Returning after the click keeps one step to one tap even if further buttons of
                // that name could take it.
                button->Click();
                return;
            }
        }
        // sawButton separates the two ways to get here: a button was there but refused the tap, or
        // no button sits on an object of that name.
        step.Fail(sawButton ? "the button on \"" + name +
                                  "\" cannot be tapped now (not interactable, disabled or "
                                  "under a locked canvas group)"
                            : "\"" + name + "\" has no button");
    };
}

ScenarioAction ParseKey(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 2, problem)) return {};
    if (args[1] != "down" && args[1] != "up") {
        problem = "key state must be down or up, not \"" + args[1] + "\"";
        return {};
    }
    // The state word is reduced to a bool now, so the action needs no further check. The key name
    // is passed on as written, and a key stays down until some later step sends "up".
    return [name = args[0], down = args[1] == "down"](const ScenarioStep& step) {
        step.engine.Service<packages::VirtualKeys>().SetKey(name, down);
    };
}

ScenarioAction ParseNetwork(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 1, problem)) return {};
    engine::Reachability r;
    if (args[0] == "none") {
        r = engine::Reachability::None;
    } else if (args[0] == "carrier") {
        r = engine::Reachability::Carrier;
    } else if (args[0] == "wifi") {
        r = engine::Reachability::LocalArea;
    } else {
        problem = "network must be none, carrier or wifi, not \"" + args[0] + "\"";
        return {};
    }
    // r has a value on every path that reaches this point, because the branch for unknown words
    // has already returned.
    return [r](const ScenarioStep& step) { step.engine.app().SetReachability(r); };
}

ScenarioAction ParseFocus(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 1, problem)) return {};
    if (args[0] == "lost") {
        // The order a phone reports them in: paused first, then unfocused.
        return [](const ScenarioStep& step) {
            step.engine.SetPause(true);
            step.engine.SetFocus(false);
        };
    }
    if (args[0] == "gained") {
        return [](const ScenarioStep& step) {
            // The mirror image of the order above: focus comes back first, then the pause ends.
            step.engine.SetFocus(true);
            step.engine.SetPause(false);
        };
    }
    problem = "focus must be lost or gained, not \"" + args[0] + "\"";
    return {};
}

ScenarioAction ParseLowMemory(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 0, problem)) return {};
    return [](const ScenarioStep& step) { step.engine.RaiseLowMemory(); };
}

// The level is accepted as a fraction or a percentage and is kept as a fraction: "85%" loses its
// sign, becomes 85 and then 0.85. A bare "85" is refused, since without the sign it is read as a
// fraction above 1.
ScenarioAction ParseBattery(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 2, problem)) return {};
    std::string levelText = args[0];
    bool percent = !levelText.empty() && levelText.back() == '%';
    if (percent) levelText.pop_back();
    auto level = FiniteNumber(levelText);
    if (level && percent) *level /= 100.0;
    // The range is tested after the division, so one check serves both spellings. It quotes
    // args[0], as levelText may have lost its percent sign.
    if (!level || *level < 0 || *level > 1) {
        problem = "battery level must be 0..1 or a percentage 0%..100%, not \"" + args[0] + "\"";
        return {};
    }
    using Status = engine::Device::BatteryStatus;
    std::string name = args[1];
    // Case is ignored for the status, so "NotCharging" works as well as "notcharging". The cast to
    // unsigned char matters because tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::optional<Status> status;
    if (name == "charging") status = Status::Charging;
    if (name == "discharging") status = Status::Discharging;
    if (name == "notcharging") status = Status::NotCharging;
    if (name == "full") status = Status::Full;
    if (name == "unknown") status = Status::Unknown;
    if (!status) {
        problem =
            "battery status must be charging, discharging, notcharging, full or unknown, "
            "not \"" +
            args[1] + "\"";
        return {};
    }
    return [value = static_cast<float>(*level), s = *status](const ScenarioStep& step) {
        engine::Device& device = step.engine.device();
        device.batteryLevel = value;
        device.batteryStatus = s;
        // The device holds the charge twice, as a fraction and as a whole percentage, and both
        // must move together. Rounding instead of truncating keeps a float just under a whole
        // number from losing a point: 0.85 gives 85.
        device.batteryCapacityPercent = static_cast<int>(std::lround(value * 100.f));
    };
}

ScenarioAction ParseClock(const std::vector<std::string>& args, std::string& problem) {
    // "clock set 2026-12-24T09:00:00+01:00" puts the phone's clock at a local
    // time and offset, so a run can start on a chosen day.
    if (args.size() == 2 && args[0] == "set") {
        auto when = engine::Clock::ParseIso8601(args[1]);
        if (!when) {
            problem = "clock set needs a date and time such as 2026-12-24T09:00:00+01:00, not \"" +
                      args[1] + "\"";
            return {};
        }
        // The parsed pair is a local time and its offset in minutes. For 09:00 at +01:00 the
        // offset is 60, so the UTC time stored is 08:00.
        auto utc = when->first - std::chrono::minutes(when->second);
        return [utc, offset = when->second](const ScenarioStep& step) {
            step.engine.clock().Set(utc, offset);
        };
    }
    if (!Arity(args, 1, problem)) return {};
    std::string text = args[0];
    // ParseDouble reads "-2" but not "+2"; both are natural in a scenario.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.erase(0, 1);
    auto hours = FiniteNumber(text);
    // A century either way is far past any day change a test needs, and keeps
    // the clock inside the range it can represent.
    if (!hours || std::abs(*hours) > 876000) {
        problem =
            "clock shift must be a number of hours such as +24 or -1.5, not \"" + args[0] + "\"";
        return {};
    }
    return [h = *hours](const ScenarioStep& step) { step.engine.clock().ShiftHours(h); };
}

// The simulated phone's own frame rate, which the quality adjuster measures;
// the loop itself keeps its fixed step.
ScenarioAction ParseFps(const std::vector<std::string>& args, std::string& problem) {
    if (!Arity(args, 1, problem)) return {};
    auto fps = FiniteNumber(args[0]);
    // The lower bound also keeps the division below away from zero.
    if (!fps || *fps < 1 || *fps > 1000) {
        problem = "fps must be a frame rate from 1 to 1000, not \"" + args[0] + "\"";
        return {};
    }
    // The engine takes a time per frame and not a rate: 50 fps becomes 0.02 seconds.
    return [seconds = 1.0 / *fps](const ScenarioStep& step) {
        step.engine.Time().SetSimulatedFrameTime(seconds);
    };
}

// What the phone reports as free (and optionally total) memory, in MB.
ScenarioAction ParseMemory(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty() || args.size() > 2) {
        problem = "memory needs AVAILABLE_MB and optionally TOTAL_MB";
        return {};
    }
    std::optional<double> values[2];
    for (std::size_t i = 0; i < args.size(); ++i) {
        values[i] = FiniteNumber(args[i]);
        // The shift binds tighter than the comparison, so the limit is 2 to the power of 30, which
        // keeps the casts to int below in range.
        if (!values[i] || *values[i] < 0 || *values[i] > 1 << 30) {
            problem = "memory must be a whole number of MB, not \"" + args[i] + "\"";
            return {};
        }
    }
    if (values[1] && *values[0] > *values[1]) {
        problem = "available memory cannot exceed the total";
        return {};
    }
    // A total of -1 means none was given, and the device then keeps the total it had. Zero is a
    // valid total, hence the >= 0 test in the action.
    return [available = static_cast<int>(*values[0]),
            total = values[1] ? static_cast<int>(*values[1]) : -1](const ScenarioStep& step) {
        engine::Device& device = step.engine.device();
        device.availableMemoryMB = available;
        if (total >= 0) device.systemMemoryMB = total;
    };
}

}  // namespace

// Each row holds the word, its parser and the usage text. The usage repeats limits and words that
// the parser enforces, so the two have to be changed together.
std::vector<ScenarioVerb> BuiltinVerbs() {
    return {
        {"tap", ParseTap, "tap OBJECTNAME"},
        {"key", ParseKey, "key NAME down|up"},
        {"network", ParseNetwork, "network none|carrier|wifi"},
        {"focus", ParseFocus, "focus lost|gained"},
        {"lowmemory", ParseLowMemory, "lowmemory"},
        {"fps", ParseFps, "fps FRAMES_PER_SECOND"},
        {"memory", ParseMemory, "memory AVAILABLE_MB [TOTAL_MB]"},
        {"battery", ParseBattery,
         "battery LEVEL charging|discharging|notcharging|full|unknown (LEVEL 0..1 or 0%..100%)"},
        {"clock", ParseClock, "clock +HOURS|-HOURS | clock set YYYY-MM-DDTHH:MM:SS+HH:MM"},
    };
}

}  // namespace app
