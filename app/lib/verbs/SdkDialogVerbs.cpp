// Scenario control of the store review, the phone's notifications and the
// player at the SDK's own panels, e.g.
//   at 0 review refuses                (the store refuses the review flow)
//   at 0 review launch never           (the review dialog never answers)
//   at 0 review stars 2                (what the player gives in the store)
//   at 0 notifications permission denies
//   at 40 nointernet retry             (the player taps retry, or quit)
//   at 50 rate 4                       (four stars, then submit)
//   at 60 choose PlaceholdersDropdown LevelFailed

#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/vendors/ReplyWords.h"
#include "platform/vendors/notifications/Notifications.h"
#include "platform/vendors/play/ReviewManager.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

// Taps the first button of that name that can be tapped now.
bool TapShown(engine::Engine& e, const std::string& name) {
    // An inactive or blocked button of the same name is passed over, so the search goes on to its
    // twin. The first one that can be clicked decides the result: when its Click reports false, no
    // further button is tried.
    for (ui::Button* b : e.Objects().FindAll<ui::Button>()) {
        if (b->gameObject().name() == name && b->CanClick()) return b->Click();
    }
    return false;
}

// The parse functions here share one contract: bad words set problem and return an empty action,
// while good words return an action that runs later, at the step's time.
ScenarioAction ParseReview(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() == 1 && args[0] == "refuses") {
        // The store refuses the review flow: nothing to launch in this run.
        return ScenarioAction::Scripting([](const ScenarioStep& step) {
            // The same field that "request REPLY" sets below, so of the two verbs the later step
            // holds.
            step.engine.Service<vendors::play::ReviewManager>().requestReply =
                step.Scripted(vendors::Reply::Failing());
        });
    }
    if (args.size() == 2 && args[0] == "stars") {
        auto stars = engine::ParseInt64(args[1]);
        // The empty check must come before the dereference. The range also makes the cast to int
        // below lossless: "5" passes, while "6", "-1" and "two" are refused.
        if (!stars || *stars < 0 || *stars > 5) {
            problem = "stars takes 0 to 5";
            return {};
        }
        return [n = static_cast<int>(*stars)](const ScenarioStep& step) {
            step.engine.Service<vendors::play::ReviewManager>().playerStars = n;
        };
    }
    if (args.size() >= 2 && (args[0] == "request" || args[0] == "launch")) {
        // Reply words start at index 1, after the keyword: for "launch never" the parser begins at
        // "never". On failure it has been handed problem to fill, so nothing is set here.
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        const bool request = args[0] == "request";
        return ScenarioAction::Scripting([request, r = *reply](const ScenarioStep& step) {
            // The conditional yields a reference to one of the two fields, so the assignment
            // writes into the service itself.
            auto& store = step.engine.Service<vendors::play::ReviewManager>();
            (request ? store.requestReply : store.launchReply) = step.Scripted(r);
        });
    }
    // Known keywords with the wrong number of words end here too, such as "stars" without a
    // number.
    problem = "needs refuses, request REPLY, launch REPLY or stars N";
    return {};
}

ScenarioAction ParseNotifications(const std::vector<std::string>& args, std::string& problem) {
    namespace n = vendors::notifications;
    if (args.size() == 2 && args[0] == "permission") {
        if (args[1] != "allows" && args[1] != "denies") {
            problem = "permission takes allows or denies";
            return {};
        }
        // The comparison is made while parsing, and the action keeps just the bool, so it doesn't
        // depend on args living on.
        return [allows = args[1] == "allows"](const ScenarioStep& step) {
            step.engine.Service<n::Notifications>().userAllows = allows;
        };
    }
    // Sets the scripted reply to the permission call, separate from the player's own answer in
    // userAllows.
    if (args.size() >= 2 && args[0] == "permissionreply") {
        auto reply = vendors::ParseReply(args, 1, problem);
        if (!reply) return {};
        return ScenarioAction::Scripting([r = *reply](const ScenarioStep& step) {
            step.engine.Service<n::Notifications>().permissionReply = step.Scripted(r);
        });
    }
    problem = "needs permission allows|denies or permissionreply REPLY";
    return {};
}

ScenarioAction ParseNoInternet(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || (args[0] != "retry" && args[0] != "quit")) {
        problem = "takes retry or quit";
        return {};
    }
    const std::string button = args[0] == "retry" ? "RetryButton" : "QuitButton";
    return [button](const ScenarioStep& step) {
        // Whether the dialog is up can be known only when the step runs, so this is a step failure
        // and not a parse problem.
        if (!TapShown(step.engine, button)) step.Fail("the no-internet dialog is not shown");
    };
}

ScenarioAction ParseRate(const std::vector<std::string>& args, std::string& problem) {
    // A wrong word count becomes an empty value, so one test below covers it along with text that
    // is no number.
    auto stars = args.size() == 1 ? engine::ParseInt64(args[0]) : std::nullopt;
    if (!stars || *stars < 0 || *stars > 5) {
        problem = "takes a number of stars, 0 (none) to 5";
        return {};
    }
    return [n = static_cast<int>(*stars)](const ScenarioStep& step) {
        engine::Engine& e = step.engine;
        // The one-button dialog has no stars: any rating is its review button.
        if (n > 0 && TapShown(e, "ReviewButton")) return;
        // With 4, ReviewButton is tried first, then Star4, and after the star NotNowButton is
        // tapped as well. With 0, both star branches are skipped and NotNowButton is the only tap.
        if (n > 0 && !TapShown(e, "Star" + std::to_string(n))) {
            step.Fail("no rate-us dialog is shown");
            return;
        }
        if (!TapShown(e, "NotNowButton")) step.Fail("no rate-us dialog is shown");
    };
}

ScenarioAction ParseChoose(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 2) {
        problem = "takes OBJECTNAME OPTION";
        return {};
    }
    return [name = args[0], option = args[1]](const ScenarioStep& step) {
        // The first dropdown with the name settles the step: if it lacks the option the step
        // fails, without looking at others of that name.
        for (ui::Dropdown* d : step.engine.Objects().FindAll<ui::Dropdown>()) {
            if (d->gameObject().name() != name) continue;
            for (std::size_t i = 0; i < d->options.size(); ++i) {
                // The text must match exactly, and the first of equal options wins. An option in
                // second place gives SetValue(1).
                if (d->options[i] == option) {
                    d->SetValue(static_cast<int>(i));
                    return;
                }
            }
            step.Fail("\"" + name + "\" has no option \"" + option + "\"");
            return;
        }
        step.Fail("no active dropdown named \"" + name + "\"");
    };
}

// Each verb ties its scenario word to its parser and a usage text. The reply words come from the
// vendors' own constant, so the usage follows the parser's vocabulary.
const app::ScenarioVerb kReview("review", ParseReview,
                                std::string("review refuses; review request|launch ") +
                                    vendors::kReplyWords + "; review stars 0-5");
const app::ScenarioVerb kNotifications(
    "notifications", ParseNotifications,
    std::string("notifications permission allows|denies; notifications permissionreply ") +
        vendors::kReplyWords);
const app::ScenarioVerb kNoInternet("nointernet", ParseNoInternet, "nointernet retry|quit");
const app::ScenarioVerb kRate("rate", ParseRate, "rate STARS (0 to 5)");
const app::ScenarioVerb kChoose("choose", ParseChoose, "choose DROPDOWN OPTION");

}  // namespace

// The verbs have internal linkage, so other files reach them through the copies in this list.
std::vector<app::ScenarioVerb> app::SdkDialogVerbs() {
    return {kReview, kNotifications, kNoInternet, kRate, kChoose};
}
