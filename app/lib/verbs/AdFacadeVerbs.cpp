// Asks the game's ad facade for a full-screen ad, as the HUD, the phone and
// the cutscenes will, e.g.
//   at 300 facade inter GamePlay "Pause_Inter"
//   at 420 facade rv Reward "FreeCash_RV"
// The placement is one of the SDK's thirteen names; the sub-placement is any
// text. The outcome of a rewarded request (completed or failed) is logged.

#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "game/AddsCalling.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "sdk/Tallyra.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

std::optional<Tallyra::Placeholders> PlacementNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(Tallyra::Placeholders::Shop); ++i) {
        const auto placement = static_cast<Tallyra::Placeholders>(i);
        if (name == ToString(placement)) return placement;
    }
    return std::nullopt;
}

// The loaded scenes' facade; none fails the step.
AddsCalling* FacadeOrFail(const ScenarioStep& step) {
    AddsCalling* facade = AddsCalling::Instance();
    if (!facade) step.Fail("there is no ad facade in the loaded scenes");
    return facade;
}

ScenarioAction ParseFacade(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 3) {
        problem = "takes inter|rv PLACEMENT SUBPLACEMENT";
        return {};
    }
    const std::optional<Tallyra::Placeholders> placement = PlacementNamed(args[1]);
    if (!placement) {
        problem = "unknown placement \"" + args[1] + "\"";
        return {};
    }
    const std::string sub = args[2];
    if (args[0] == "inter") {
        return [placement = *placement, sub](const ScenarioStep& step) {
            AddsCalling* facade = FacadeOrFail(step);
            if (!facade) return;
            facade->ShowInterestitial(placement, sub, {});
        };
    }
    if (args[0] == "rv") {
        return [placement = *placement, sub](const ScenarioStep& step) {
            AddsCalling* facade = FacadeOrFail(step);
            if (!facade) return;
            facade->ShowRewardedVideoAd(
                placement, sub,
                [sub] { engine::Log::Debug("AdFacade: rewarded video " + sub + " completed"); },
                [sub] { engine::Log::Debug("AdFacade: rewarded video " + sub + " failed"); });
        };
    }
    problem = "unknown facade request \"" + args[0] + "\" (inter, rv)";
    return {};
}

const app::ScenarioVerb kFacadeVerb("facade", ParseFacade,
                                    "facade inter|rv PLACEMENT \"SUBPLACEMENT\"");

}  // namespace

std::vector<app::ScenarioVerb> app::AdFacadeVerbs() {
    return {kFacadeVerb};
}
