// The simulated ad market in a run of cityrun: its profile (--ad-market,
// default assets/ad-market.json), its seed (--seed), and scenario lines that
// act on both networks at once:
//   at 120 admarket nofill              nothing is filled on either network from 120 s on
//   at 120 admarket nofill interstitial no interstitial is filled
//   at 300 admarket fill                fills follow the profile again
// Lines for one network are the admob and max verbs'.

#include <optional>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/RunOptions.h"
#include "app/lib/ScenarioVerbs.h"
#include "content/Assets.h"
#include "content/RunAssets.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/market/AdMarket.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::market::AdMarket;
using vendors::market::Format;
using vendors::market::Network;

}  // namespace

std::string app::WireAdMarket(engine::Engine& engine, const app::RunOptions& options) {
    const std::string profile =
        options.adMarket.empty() ? content::AssetPath("ad-market.json") : options.adMarket;
    auto& market = engine.Service<AdMarket>();
    market.Seed(options.seed);
    // The profile the options check read, so a pipe given as --ad-market is
    // read once and a file changed since reaches only the next run.
    if (const vendors::market::MarketProfile* read = content::RunAssets::AdMarket(engine)) {
        market.SetProfile(*read);
        return {};
    }
    std::string error;
    if (!market.LoadProfile(profile, &error)) return "--ad-market " + error;
    return {};
}

namespace {

ScenarioAction ParseAdMarket(const std::vector<std::string>& args, std::string& problem) {
    if (args.empty() || (args[0] != "nofill" && args[0] != "fill") || args.size() > 2) {
        problem = "needs nofill [FORMAT] or fill [FORMAT]";
        return {};
    }
    const bool noFill = args[0] == "nofill";
    std::optional<Format> format;
    if (args.size() == 2 && args[1] != "all") {
        format = vendors::market::ParseFormat(args[1]);
        if (!format) {
            problem = "\"" + args[1] +
                      "\" is not an ad format (all, banner, mrec, interstitial, rewarded, "
                      "rewardedinterstitial, appopen, native)";
            return {};
        }
    }
    return ScenarioAction::Scripting([noFill, format](const ScenarioStep& step) {
        auto& market = step.engine.Service<AdMarket>();
        market.SetNoFill(Network::AdMob, format, noFill, step.script);
        market.SetNoFill(Network::Max, format, noFill, step.script);
    });
}

const app::ScenarioVerb kAdMarketVerb("admarket", ParseAdMarket,
                                      "admarket nofill|fill [FORMAT|all]");

}  // namespace

std::vector<app::ScenarioVerb> app::AdMarketVerbs() {
    return {kAdMarketVerb};
}
