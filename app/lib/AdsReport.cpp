// The report's "ads" object: what the simulated ad market saw of both
// networks over the run, per format and network, and the lifetime revenue
// the SDK keeps in the saved preferences.
//   "ads": {"formats": {"interstitial": {"admob": {"requests": 4, ...}, "max": {...}}, ...},
//           "totals": {...}, "revenue": 0.0412, "lifetimeRevenue": 0.0412}

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/lib/ReportSections.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vendors/market/AdMarket.h"

namespace {

using vendors::market::Counters;
using vendors::market::Format;
using vendors::market::Network;

// Dollars to the micro-dollar, the networks' own grain, so the report reads
// the same on every machine.
double Dollars(double value) {
    return std::round(value * 1e6) / 1e6;
}

nlohmann::json ToJson(const Counters& c) {
    return {{"requests", c.requests},
            {"loads", c.loads},
            {"fills", c.fills},
            {"noFills", c.noFills},
            {"shows", c.shows},
            {"displayFailures", c.displayFailures},
            {"impressions", c.impressions},
            {"clicks", c.clicks},
            {"completions", c.completions},
            {"skips", c.skips},
            {"expired", c.expired},
            {"revenue", Dollars(c.revenue)}};
}

bool Served(Network network, Format format) {
    return network == Network::AdMob ||
           (format != Format::RewardedInterstitial && format != Format::Native);
}

nlohmann::json AdsSection(engine::Engine& engine) {
    const auto& market = engine.Service<vendors::market::AdMarket>();
    nlohmann::json formats = nlohmann::json::object();
    for (std::size_t f = 0; f < vendors::market::kFormatCount; ++f) {
        const auto format = static_cast<Format>(f);
        nlohmann::json networks = nlohmann::json::object();
        for (Network network : {Network::AdMob, Network::Max}) {
            if (!Served(network, format)) continue;
            networks[vendors::market::ToString(network)] = ToJson(market.counters(network, format));
        }
        formats[vendors::market::ToString(format)] = std::move(networks);
    }
    // The SDK's own running total, as it saved it: it counts the payments the
    // SDK was told of, which the market's revenue lets a reader check.
    const double lifetime = engine::Prefs::GetFloat("userLevelLTV", 0.f);
    return {{"formats", std::move(formats)},
            {"totals", ToJson(market.Total())},
            {"revenue", Dollars(market.revenueTotal())},
            {"lifetimeRevenue", std::isfinite(lifetime) ? Dollars(lifetime) : 0.0}};
}

const app::ReportSectionRegistrar kAds("ads", AdsSection);

}  // namespace
