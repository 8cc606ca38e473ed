// Scenario control of the Android bridge: make the system services and the
// quality-control plugin fail the way a real phone sometimes does, e.g.
//   at 10 android fail android.app.ActivityManager.getMemoryInfo "denied"
//   at 10 android fail android.os.BatteryManager.getIntProperty "no battery" 2
//   at 20 android heal
//   at 30 android activity off
//   at 40 android class QualityControl off

#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/vendors/android/JavaBridge.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::android::JavaBridge;

// An empty result means the word was neither "on" nor "off", so callers can refuse a typo instead
// of taking it as off. The match is exact: "On" is refused too.
std::optional<bool> OnOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

// Only checks the words and builds the action; the bridge is touched when the returned action
// runs. A refused line sets problem and returns an empty action. args starts after the verb, so
// args[0] is already "fail", "heal" and so on.
ScenarioAction ParseAndroid(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty()) {
        problem = "needs fail, heal, activity or class";
        return {};
    }
    const std::string& what = args[0];
    if (what == "fail") {
        if (args.size() != 3 && args.size() != 4) {
            problem = "fail takes CLASS.MEMBER \"MESSAGE\" [TIMES]";
            return {};
        }
        // A dot anywhere is enough here. The name goes to the bridge exactly as written, package
        // included.
        if (args[1].find('.') == std::string::npos) {
            problem = "the member must be CLASS.MEMBER, not \"" + args[1] + "\"";
            return {};
        }
        // -1 stands for a line without TIMES. It cannot clash with a typed count, since those
        // start at 1.
        int times = -1;
        if (args.size() == 4) {
            auto n = engine::ParseInt64(args[3]);
            // The upper bound also keeps the cast to int below lossless.
            if (!n || *n < 1 || *n > 1000000) {
                problem = "TIMES must be a whole number from 1, not \"" + args[3] + "\"";
                return {};
            }
            times = static_cast<int>(*n);
        }
        // Captures copies, because args belongs to the caller and the action may run long after
        // parsing.
        return [member = args[1], message = args[2], times](const ScenarioStep& step) {
            step.engine.Service<JavaBridge>().Fail(member, message, times);
        };
    }
    if (what == "heal") {
        if (args.size() != 1) {
            problem = "heal takes no arguments";
            return {};
        }
        return [](const ScenarioStep& step) { step.engine.Service<JavaBridge>().ClearFailures(); };
    }
    if (what == "activity") {
        // A wrong number of words and an unknown word both end as an empty value, so the one check
        // below covers both.
        auto on = args.size() == 2 ? OnOff(args[1]) : std::nullopt;
        if (!on) {
            problem = "activity takes on or off";
            return {};
        }
        return [present = *on](const ScenarioStep& step) {
            step.engine.Service<JavaBridge>().SetActivityPresent(present);
        };
    }
    if (what == "class") {
        auto on = args.size() == 3 ? OnOff(args[2]) : std::nullopt;
        if (!on) {
            problem = "class takes a class name and on or off";
            return {};
        }
        // For "android class QualityControl off", name is "QualityControl" and present is false.
        return [name = args[1], present = *on](const ScenarioStep& step) {
            step.engine.Service<JavaBridge>().SetClassPresent(name, present);
        };
    }
    problem = "unknown android action \"" + what + "\" (fail, heal, activity, class)";
    return {};
}

const app::ScenarioVerb kAndroidVerb(
    "android", ParseAndroid,
    "android fail CLASS.MEMBER \"MESSAGE\" [TIMES] | android heal | android activity on|off | "
    "android class NAME on|off");

}  // namespace

std::vector<app::ScenarioVerb> app::AndroidVerbs() {
    return {kAndroidVerb};
}
