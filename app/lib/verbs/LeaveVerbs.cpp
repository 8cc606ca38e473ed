// A player who may leave the app when a full-screen ad closes:
//   at 0 leave after fullscreen 0.05          after each interstitial, app-open
//                                             or rewarded interstitial, a 5%
//                                             chance that the player leaves
//   at 0 leave after interstitial 0.05 0.02   after each interstitial: 5% at the
//                                             first, 2 points more each one after
//   at 0 leave after fullscreen 0.1 0 42      ... drawn from the stream of seed 42
// The chance at the k-th ad of the kind closed in the run (ads before the
// line count too) is CHANCE + GROWTH * (k - 1), at most 1. Rewarded videos
// are the player's own choice and never count. A player who leaves ends the
// run as a quit of the app does: the frame ends, the saved data are what the
// session had saved by then, and the events file has the leaving as
//   {"service":"player","name":"left","params":[{"name":"format",...},
//    {"name":"network",...},{"name":"ads",...},{"name":"chance",...}]}
// Each close draws one number from a stream of its own, seeded from SEED or
// else from the run's --seed, so the k-th ad's draw is the same whatever the
// ads before it were (two runs of one seed under two ad configurations share
// their draws). A later line replaces the earlier one's kind, chances and
// stream.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/market/AdMarket.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;
using vendors::market::AdMarket;
using vendors::market::Creative;
using vendors::market::Format;
using vendors::market::Network;

constexpr std::array kFullScreen{Format::Interstitial, Format::AppOpen,
                                 Format::RewardedInterstitial};
// Mixed into the run's seed so the stream is not the market's own.
constexpr std::uint64_t kStreamSalt = 0x6c65617665616674ULL;

struct LeaveRule {
    std::vector<Format> formats;
    double chance = 0;
    double growth = 0;
    std::optional<std::uint64_t> seed;  // none: from the run's seed
    std::string where;
};

// The rule in force and its stream, owned by the market's close handler so
// that it lives exactly as long as the event that calls it.
struct LeaveState {
    engine::Engine& engine;
    LeaveRule rule;
    std::mt19937_64 stream;

    bool Counts(Format format) const {
        return std::find(rule.formats.begin(), rule.formats.end(), format) != rule.formats.end();
    }

    void Closed(const Creative& creative) {
        if (!Counts(creative.format) || engine.app().quitRequested()) return;
        const AdMarket& market = engine.Service<AdMarket>();
        long long seen = 0;
        for (Format f : rule.formats) {
            for (Network n : {Network::AdMob, Network::Max}) {
                const auto& c = market.counters(n, f);
                seen += c.completions + c.skips;
            }
        }
        const double chance =
            std::min(1.0, rule.chance + rule.growth * static_cast<double>(seen - 1));
        // 53 bits: uniform in [0, 1), so a chance of 0 never leaves and 1 always does.
        const double draw = static_cast<double>(stream() >> 11) * 0x1.0p-53;
        if (draw >= chance) return;
        const std::string format = vendors::market::ToString(creative.format);
        const std::string network = vendors::market::ToString(creative.network);
        engine::Log::Debug("Scenario " + rule.where + ": the player leaves after the " + format +
                           " (" + network + "), full-screen ad " + engine::ToText(seen) +
                           " of the session, chance " + engine::ToText(chance));
        engine.Service<vendors::EventRecorder>().Record("player", "left",
                                                        {{"format", format},
                                                         {"network", network},
                                                         {"ads", std::int64_t{seen}},
                                                         {"chance", chance}});
        engine.app().Quit();
    }
};

// One rule a run: a later line replaces the state the handler holds.
class PlayerLeaving : public engine::EngineService {
  public:
    explicit PlayerLeaving(engine::Engine& engine) : engine_(engine) {}

    void Start(LeaveRule rule) {
        auto& market = engine_.Service<AdMarket>();
        if (!state_) {
            state_ = std::make_shared<LeaveState>(LeaveState{engine_, {}, {}});
            market.fullScreenClosed.Subscribe(
                [state = state_](const Creative& creative) { state->Closed(creative); });
        }
        state_->stream.seed(rule.seed ? *rule.seed : market.seed() ^ kStreamSalt);
        state_->rule = std::move(rule);
    }

  private:
    engine::Engine& engine_;
    std::shared_ptr<LeaveState> state_;
};

std::optional<double> Share(const std::string& text) {
    auto v = engine::ParseDouble(text);
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 1) return std::nullopt;
    return v;
}

ScenarioAction ParseLeave(const std::vector<std::string>& args, std::string& problem) {
    const char* usage =
        "needs after fullscreen|interstitial|appopen|rewardedinterstitial "
        "CHANCE [GROWTH [SEED]]";
    if (args.size() < 3 || args.size() > 5 || args[0] != "after") {
        problem = usage;
        return {};
    }
    LeaveRule rule;
    if (args[1] == "fullscreen") {
        rule.formats.assign(kFullScreen.begin(), kFullScreen.end());
    } else {
        auto format = vendors::market::ParseFormat(args[1]);
        bool full = false;
        for (Format f : kFullScreen) full = full || (format && *format == f);
        if (!full) {
            problem = "\"" + args[1] +
                      "\" is not a full-screen ad a player leaves after (fullscreen, "
                      "interstitial, appopen, rewardedinterstitial)";
            return {};
        }
        rule.formats = {*format};
    }
    auto chance = Share(args[2]);
    if (!chance) {
        problem = "CHANCE is from 0 to 1, not \"" + args[2] + "\"";
        return {};
    }
    rule.chance = *chance;
    if (args.size() >= 4) {
        auto growth = Share(args[3]);
        if (!growth) {
            problem = "GROWTH is from 0 to 1, not \"" + args[3] + "\"";
            return {};
        }
        rule.growth = *growth;
    }
    if (args.size() == 5) {
        auto seed = engine::ParseInt64(args[4]);
        if (!seed || *seed < 0) {
            problem =
                "SEED is a whole number from 0 to 9223372036854775807, not \"" + args[4] + "\"";
            return {};
        }
        rule.seed = static_cast<std::uint64_t>(*seed);
    }
    return [rule](const ScenarioStep& step) {
        LeaveRule mine = rule;
        mine.where = step.where;
        step.engine.Service<PlayerLeaving>().Start(std::move(mine));
    };
}

const app::ScenarioVerb kLeave(
    "leave", ParseLeave,
    "leave after fullscreen|interstitial|appopen|rewardedinterstitial CHANCE [GROWTH [SEED]]");

}  // namespace

std::vector<app::ScenarioVerb> app::LeaveVerbs() {
    return {kLeave};
}
