// Scenario control of the store's in-app update client:
//   at 0 appupdate available            the store has an update (no staleness given)
//   at 0 appupdate available 12 3       ... known for 12 days, priority 3
//   at 0 appupdate none                 no update (the default)
//   at 0 appupdate error ErrorApiNotAvailable   the check fails with that code
//   at 0 appupdate decline              the player declines in the store's dialog
//   at 0 appupdate installfail          completing the update fails
// The SDK checks once, at its initialisation, so lines go before it.

#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/vendors/play/AppUpdateManager.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::play::AppUpdateManager;

ScenarioAction ParseAppUpdate(const std::vector<std::string>& args, std::string& problem) {
    const std::string what = args.empty() ? "" : args[0];
    if (what == "available" && args.size() <= 3) {
        std::optional<int> days;
        int priority = 0;
        if (args.size() >= 2) {
            auto d = engine::ParseInt64(args[1]);
            if (!d || *d < 0 || *d > 3650) {
                problem = "available takes DAYS from 0 to 3650, not \"" + args[1] + "\"";
                return {};
            }
            days = static_cast<int>(*d);
        }
        if (args.size() == 3) {
            auto p = engine::ParseInt64(args[2]);
            if (!p || *p < 0 || *p > 5) {
                problem = "available takes a PRIORITY from 0 to 5, not \"" + args[2] + "\"";
                return {};
            }
            priority = static_cast<int>(*p);
        }
        return ScenarioAction::Scripting([days, priority](const ScenarioStep& step) {
            auto& store = step.engine.Service<AppUpdateManager>();
            store.updateAvailable = true;
            store.stalenessDays = days;
            store.updatePriority = priority;
            store.infoReply = step.Scripted(vendors::Reply::AtOnce());
        });
    }
    if (what == "none" && args.size() == 1) {
        return ScenarioAction::Scripting([](const ScenarioStep& step) {
            auto& store = step.engine.Service<AppUpdateManager>();
            store.updateAvailable = false;
            store.infoReply = step.Scripted(vendors::Reply::AtOnce());
        });
    }
    if (what == "error" && args.size() == 2) {
        auto code = vendors::play::ParseAppUpdateErrorCode(args[1]);
        if (!code || *code == vendors::play::AppUpdateErrorCode::NoError) {
            problem =
                "error takes an error code name such as ErrorUnknown, not \"" + args[1] + "\"";
            return {};
        }
        return ScenarioAction::Scripting([c = *code](const ScenarioStep& step) {
            auto& store = step.engine.Service<AppUpdateManager>();
            store.infoReply = step.Scripted(vendors::Reply::Failing());
            store.infoError = c;
        });
    }
    if (what == "decline" && args.size() == 1) {
        return [](const ScenarioStep& step) {
            step.engine.Service<AppUpdateManager>().playerAccepts = false;
        };
    }
    if (what == "installfail" && args.size() == 1) {
        return ScenarioAction::Scripting([](const ScenarioStep& step) {
            step.engine.Service<AppUpdateManager>().completeReply =
                step.Scripted(vendors::Reply::Failing());
        });
    }
    problem = "needs available [DAYS [PRIORITY]], none, error CODE, decline or installfail";
    return {};
}

const app::ScenarioVerb kAppUpdate(
    "appupdate", ParseAppUpdate,
    "appupdate available [DAYS [PRIORITY]] | none | error CODE | decline | installfail");

}  // namespace

std::vector<app::ScenarioVerb> app::AppUpdateVerbs() {
    return {kAppUpdate};
}
