// Scenario control of the two ad networks' start-up, e.g.
//   at 0 max init never           MAX never reports its initialisation
//   at 0 max init late 12         ... reports 12 s after it was asked
//   at 0 admob init twice         AdMob completes its initialisation twice
//   at 0 max userid fail "denied" setting MAX's user id fails
//   at 0 max userid ok
// A reply applies to the next initialisation the app asks for.

#include <string>
#include <vector>

#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/ReplyWords.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

// The words the help lists for the networks; the other reply words every
// vendor shares (vendors::kReplyWords) are accepted as well.
constexpr const char* kReplyUsage =
    "atonce | never | fail [SECONDS] | late SECONDS | twice [SECONDS]";

ScenarioAction ParseMax(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty()) {
        problem = "needs init or userid";
        return {};
    }
    if (args[0] == "init") {
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        return [r = *reply](const ScenarioStep& step) {
            step.engine.Service<vendors::max::MaxSdk>().initReply = r;
        };
    }
    if (args[0] == "userid") {
        if (args.size() == 2 && args[1] == "ok") {
            return [](const ScenarioStep& step) {
                step.engine.Service<vendors::max::MaxSdk>().userIdFailure.clear();
            };
        }
        if (args.size() == 3 && args[1] == "fail" && !args[2].empty()) {
            return [message = args[2]](const ScenarioStep& step) {
                step.engine.Service<vendors::max::MaxSdk>().userIdFailure = message;
            };
        }
        problem = "userid takes ok or fail \"MESSAGE\"";
        return {};
    }
    problem = "unknown max action \"" + args[0] + "\" (init, userid)";
    return {};
}

ScenarioAction ParseAdmob(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty() || args[0] != "init") {
        problem = "needs init";
        return {};
    }
    auto reply = vendors::ParseReply(args, 1, problem);
    if (!reply) return {};
    return [r = *reply](const ScenarioStep& step) {
        step.engine.Service<vendors::admob::MobileAds>().initReply = r;
    };
}

const app::ScenarioVerbRegistrar kMaxVerb("max", ParseMax,
                                          std::string("max init ") + kReplyUsage +
                                              " | max userid ok | max userid fail \"MESSAGE\"");
const app::ScenarioVerbRegistrar kAdmobVerb("admob", ParseAdmob,
                                            std::string("admob init ") + kReplyUsage);

}  // namespace
