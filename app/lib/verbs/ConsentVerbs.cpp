// Scenario control of the consent platform: how its consent-information
// update and its form answer, and what the user chooses, e.g.
//   at 0 consent info never
//   at 0 consent info late 8
//   at 0 consent info error "no network"
//   at 0 consent form required
//   at 0 consent formreply late 3
//   at 0 consent user declines
//   at 0 consent ads refused
// The SDK asks at the end of its first frame, so lines for the launch go at 0.

#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/ReplyWords.h"
#include "platform/vendors/consent/ConsentInformation.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::consent::ConsentInformation;

template <class F>
ScenarioAction On(F change) {
    return
        [change](const ScenarioStep& step) { change(step.engine.Service<ConsentInformation>()); };
}

ScenarioAction ParseConsent(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty()) {
        problem = "needs info, formreply, form, user or ads";
        return {};
    }
    const std::string& what = args[0];
    if (what == "info" || what == "formreply") {
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        const bool info = what == "info";
        return ScenarioAction::Scripting([info, r = *reply](const ScenarioStep& step) {
            auto& consent = step.engine.Service<ConsentInformation>();
            (info ? consent.updateReply : consent.formReply) = step.Scripted(r);
        });
    }
    if (args.size() == 2 && what == "form") {
        if (args[1] == "required") return On([](ConsentInformation& c) { c.formRequired = true; });
        if (args[1] == "notrequired")
            return On([](ConsentInformation& c) { c.formRequired = false; });
        problem = "form takes required or notrequired";
        return {};
    }
    if (args.size() == 2 && what == "user") {
        if (args[1] == "accepts") return On([](ConsentInformation& c) { c.userAccepts = true; });
        if (args[1] == "declines") return On([](ConsentInformation& c) { c.userAccepts = false; });
        problem = "user takes accepts or declines";
        return {};
    }
    if (args.size() == 2 && what == "ads") {
        if (args[1] == "allowed")
            return On([](ConsentInformation& c) { c.canRequestAdsAfterForm = true; });
        if (args[1] == "refused")
            return On([](ConsentInformation& c) { c.canRequestAdsAfterForm = false; });
        problem = "ads takes allowed or refused";
        return {};
    }
    problem = "unknown consent setting \"" + what + "\"";
    return {};
}

const app::ScenarioVerb kConsent(
    "consent", ParseConsent,
    "consent info|formreply REPLY; consent form "
    "required|notrequired; consent user accepts|declines; consent ads allowed|refused");

}  // namespace

std::vector<app::ScenarioVerb> app::ConsentVerbs() {
    return {kConsent};
}
