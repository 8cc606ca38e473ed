// Scenario control of the two ad networks' start-up, e.g.
//   at 0 max init never           MAX never reports its initialisation
//   at 0 max init late 12         ... reports 12 s after it was asked
//   at 0 admob init twice         AdMob completes its initialisation twice
//   at 0 max userid fail "denied" setting MAX's user id fails
//   at 0 max userid ok
// A reply applies to the next initialisation the app asks for.
//
// And what the network's ads do, for one format or all of them:
//   at 60 admob interstitial nofill       no interstitial filled from 60 s on
//   at 60 max nofill                      nothing filled on MAX
//   at 90 max fill                        fills follow the profile again
//   at 0 max rewarded load never          the next rewarded request never answers
//   at 0 admob interstitial load twice 2  the next one answers twice, after 2 s
//   at 0 admob appopen load error "busy"  the next one fails with that message
//   at 30 max interstitial displayfail    the next interstitial shown fails to show
//   at 30 admob rewarded skip             the next rewarded viewer skips (or: watch)
//   at 45 max banner click                the banner on screen now is clicked

#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/ReplyWords.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

// The words the help lists for the networks; the other reply words every
// vendor shares (vendors::kReplyWords) are accepted as well.
constexpr const char* kReplyUsage =
    "atonce | never | fail [SECONDS] | late SECONDS | twice [SECONDS]";

using vendors::market::AdMarket;
using vendors::market::Format;
using vendors::market::Network;

constexpr const char* kAdWords =
    "[FORMAT] nofill | [FORMAT] fill | FORMAT load REPLY | FORMAT displayfail [MESSAGE] | "
    "FORMAT skip | FORMAT watch | FORMAT click";

bool Serves(Network network, Format format) {
    // MAX carries no rewarded interstitials or native ads here.
    return network == Network::AdMob ||
           (format != Format::RewardedInterstitial && format != Format::Native);
}

std::string FormatList(Network network) {
    return network == Network::AdMob
               ? "banner, mrec, interstitial, rewarded, rewardedinterstitial, appopen, native"
               : "banner, mrec, interstitial, rewarded, appopen";
}

// The ad lines of one network; nullopt when `args` is not one (so the verb's
// own words are tried), an empty action with `problem` set when it is a bad one.
std::optional<ScenarioAction> ParseAdLine(Network network, const std::vector<std::string>& args,
                                          std::string& problem) {
    if (args.empty()) return std::nullopt;
    const std::string net = vendors::market::ToString(network);
    if ((args[0] == "nofill" || args[0] == "fill") && args.size() == 1) {
        const bool noFill = args[0] == "nofill";
        return ScenarioAction::Scripting([network, noFill](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().SetNoFill(network, std::nullopt, noFill, step.script);
        });
    }
    auto format = vendors::market::ParseFormat(args[0]);
    if (!format) return std::nullopt;
    if (!Serves(network, *format)) {
        problem = net + " does not serve " + args[0] + " (" + FormatList(network) + ")";
        return ScenarioAction{};
    }
    const Format f = *format;
    const std::string what = args.size() > 1 ? args[1] : "";
    if ((what == "nofill" || what == "fill") && args.size() == 2) {
        const bool noFill = what == "nofill";
        return ScenarioAction::Scripting([network, f, noFill](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().SetNoFill(network, f, noFill, step.script);
        });
    }
    if (what == "load") {
        auto reply = vendors::ParseReply(args, 2, problem);
        if (!reply) return ScenarioAction{};
        return ScenarioAction::Scripting([network, f, r = *reply](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().ScriptLoad(network, f, step.Scripted(r));
        });
    }
    if (what == "displayfail" && args.size() <= 3) {
        if (!vendors::market::IsFullScreen(f)) {
            problem =
                "displayfail is for full-screen formats (interstitial, rewarded, "
                "rewardedinterstitial, appopen)";
            return ScenarioAction{};
        }
        std::string message = args.size() == 3 ? args[2] : "The ad failed to show.";
        if (message.empty()) message = "The ad failed to show.";
        return ScenarioAction::Scripting([network, f, message](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().ScriptDisplayFailure(network, f, message, step.script);
        });
    }
    if ((what == "skip" || what == "watch") && args.size() == 2) {
        if (!vendors::market::IsRewarded(f)) {
            problem = what + " is for rewarded formats (rewarded, rewardedinterstitial)";
            return ScenarioAction{};
        }
        const bool watches = what == "watch";
        return ScenarioAction::Scripting([network, f, watches](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().ScriptRewardedViewer(network, f, watches, step.script);
        });
    }
    if (what == "click" && args.size() == 2) {
        return ScenarioAction::Scripting([network, f](const ScenarioStep& step) {
            step.engine.Service<AdMarket>().ScriptClick(network, f, step.script);
        });
    }
    problem = net + " " + args[0] + " takes nofill, fill, load REPLY, displayfail [MESSAGE], " +
              "skip, watch or click";
    return ScenarioAction{};
}

ScenarioAction ParseMax(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty()) {
        problem = "needs init, userid or an ad line: " + std::string(kAdWords);
        return {};
    }
    if (auto ad = ParseAdLine(Network::Max, args, problem)) return *ad;
    if (args[0] == "init") {
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        return ScenarioAction::Scripting([r = *reply](const ScenarioStep& step) {
            step.engine.Service<vendors::max::MaxSdk>().initReply = step.Scripted(r);
        });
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
    problem = "unknown max action \"" + args[0] +
              "\" (init, userid, nofill, fill, or a format: " + FormatList(Network::Max) + ")";
    return {};
}

ScenarioAction ParseAdmob(const std::vector<std::string>& args, std::string& problem) {
    if (auto ad = ParseAdLine(Network::AdMob, args, problem)) return *ad;
    if (args.empty() || args[0] != "init") {
        problem = "needs init or an ad line: " + std::string(kAdWords) +
                  " (formats: " + FormatList(Network::AdMob) + ")";
        return {};
    }
    auto reply = vendors::ParseReply(args, 1, problem);
    if (!reply) return {};
    return ScenarioAction::Scripting([r = *reply](const ScenarioStep& step) {
        step.engine.Service<vendors::admob::MobileAds>().initReply = step.Scripted(r);
    });
}

const app::ScenarioVerb kMaxVerb("max", ParseMax,
                                 std::string("max init ") + kReplyUsage +
                                     " | max userid ok | max userid fail \"MESSAGE\" | max " +
                                     kAdWords);
const app::ScenarioVerb kAdmobVerb("admob", ParseAdmob,
                                   std::string("admob init ") + kReplyUsage + " | admob " +
                                       kAdWords);

}  // namespace

std::vector<app::ScenarioVerb> app::AdNetworkVerbs() {
    return {kMaxVerb, kAdmobVerb};
}
