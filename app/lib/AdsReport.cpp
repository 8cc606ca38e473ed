// The report's "ads" object: what the simulated ad market saw of both
// networks over the run, per format and network, the lifetime revenue the
// SDK keeps in the saved preferences, and the network of each placement.
//   "ads": {"formats": {"interstitial": {"admob": {"requests": 4, ...}, "max": {...}}, ...},
//           "totals": {...}, "revenue": 0.0412, "lifetimeRevenue": 0.0412,
//           "placements": {"Default": {"inter": "max", "rv": "max"}, ...,
//                          "BannerAds": {"banner": "admob", "mrec": "off"},
//                          "OpenAds": {"openAd": "admob"}, "RVInters": {"rvInter": "off"}}}
// and the same in short in the closing summary.

#include "app/lib/AdsReport.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Registrations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vendors/market/AdMarket.h"
#include "sdk/config/PlaceholderReader.h"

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

const char* NetworkText(AdType::AdNetwork network) {
    switch (network) {
        case AdType::AdNetwork::AdMob:
            return "admob";
        case AdType::AdNetwork::AppLovinMaxSecondUnit:
            return "max second unit";
        case AdType::AdNetwork::AppLovinMax:
            break;
    }
    return "max";
}

// Who serves each placement under the ads configuration in force, read the
// way the SDK's ad managers read it: a placement section the document left
// out falls back to Default; a format turned off says "off"; a rewarded
// interstitial not on AdMob is asked for as a rewarded video.
nlohmann::json Placements() {
    const PlaceholderReader* reader = PlaceholderReader::Instance();
    const Root* root = reader ? reader->currentConfig() : nullptr;
    nlohmann::json out = nlohmann::json::object();
    if (!root) return out;
    auto section = [root](int index) -> std::optional<Placeholder> {
        if (root->Carries(index))
            return root->*(Root::Sections()[static_cast<std::size_t>(index)].member);
        if (index < Root::PlacementSectionCount && root->Carries(0)) return root->Default;
        return std::nullopt;
    };
    auto on = [](const AdType& t, AdType::AdNetwork network) -> std::string {
        return t.Enabled ? NetworkText(network) : "off";
    };
    for (int i = 0; i < Root::PlacementSectionCount; ++i) {
        auto p = section(i);
        if (!p) continue;
        out[Root::Sections()[static_cast<std::size_t>(i)].name] = {
            {"inter", on(p->Inter, p->Inter.interNetwork())},
            {"rv", on(p->RV, p->RV.rewardedNetwork())}};
    }
    if (auto p = section(Root::kBannerAds)) {
        out["BannerAds"] = {{"banner", on(p->SimpleBanner, p->SimpleBanner.bannerNetwork())},
                            {"mrec", on(p->MedRect, p->MedRect.bannerNetwork())}};
    }
    if (auto p = section(Root::kOpenAds)) {
        out["OpenAds"] = {{"openAd", on(p->OpenAd, p->OpenAd.openAdNetwork())}};
    }
    if (auto p = section(Root::kRVInters)) {
        out["RVInters"] = {{"rvInter", !p->RVInter.Enabled           ? "off"
                                       : p->RVInter.rvInterOnAdmob() ? "admob"
                                                                     : "rewarded video"}};
    }
    return out;
}

}  // namespace

nlohmann::json app::AdsSection(engine::Engine& engine) {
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
            {"lifetimeRevenue", std::isfinite(lifetime) ? Dollars(lifetime) : 0.0},
            {"placements", Placements()}};
}

namespace app {

std::string FormatAdsSummary(engine::Engine& engine) {
    const auto& market = engine.Service<vendors::market::AdMarket>();
    std::ostringstream out;
    char row[160];
    auto line = [&](const std::string& name, const Counters& c) {
        std::snprintf(row, sizeof row, "  %-26s %11lld %6lld %8lld %8lld %10.6f\n", name.c_str(),
                      c.impressions, c.fills, c.noFills, c.displayFailures, Dollars(c.revenue));
        out << row;
    };
    std::snprintf(row, sizeof row, "%-28s %11s %6s %8s %8s %10s\n", "ads:", "impressions", "fills",
                  "nofills", "dispfail", "revenue $");
    out << row;
    bool any = false;
    for (std::size_t f = 0; f < vendors::market::kFormatCount; ++f) {
        const auto format = static_cast<Format>(f);
        for (Network network : {Network::AdMob, Network::Max}) {
            const Counters& c = market.counters(network, format);
            if (!Served(network, format) || c.requests == 0) continue;
            any = true;
            line(std::string(vendors::market::ToString(format)) + " " +
                     vendors::market::ToString(network),
                 c);
        }
    }
    if (any) {
        line("all", market.Total());
    } else {
        out << "  (no ad requests)\n";
    }
    const nlohmann::json placements = Placements();
    if (placements.empty()) {
        out << "placements:     (no ads configuration)\n";
        return out.str();
    }
    // One line a network for the placements served plainly by it; a
    // placement with a format turned off or on MAX's second unit keeps a line
    // of its own, since that is what a tester looks for.
    std::vector<std::pair<std::string, std::string>> byNetwork;  // network, its placements
    std::vector<std::pair<std::string, std::string>> ownLines;
    auto add = [&byNetwork](const std::string& network, const std::string& what) {
        for (auto& [n, list] : byNetwork) {
            if (n == network) {
                list += ", " + what;
                return;
            }
        }
        byNetwork.emplace_back(network, what);
    };
    for (int i = 0; i < Root::SectionCount; ++i) {
        const char* name = Root::Sections()[static_cast<std::size_t>(i)].name;
        auto it = placements.find(name);
        if (it == placements.end()) continue;
        std::string served;
        bool own = false;
        std::string only;
        bool oneNetwork = true;
        for (const auto& [format, network] : it->items()) {
            const std::string n = network.get<std::string>();
            served += (served.empty() ? "" : ", ") + format + " " + n;
            own = own || n == "off" || n == "max second unit";
            if (only.empty()) only = n;
            oneNetwork = oneNetwork && n == only;
        }
        if (own) {
            ownLines.emplace_back(name, served);
        } else if (oneNetwork) {
            add(only, name);
        } else {
            for (const auto& [format, network] : it->items()) {
                add(network.get<std::string>(), std::string(name) + " " + format);
            }
        }
    }
    out << "placements:\n";
    for (const auto& [network, list] : byNetwork) {
        std::snprintf(row, sizeof row, "  %-14s ", (network + ":").c_str());
        out << row << list << "\n";
    }
    for (const auto& [name, served] : ownLines) {
        std::snprintf(row, sizeof row, "  %-14s %s\n", name.c_str(), served.c_str());
        out << row;
    }
    return out.str();
}

}  // namespace app
