#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/vendors/Reply.h"
#include "platform/vendors/market/MarketProfile.h"

namespace vendors::market {

// One ad the market filled a request with: who paid for the slot and what an
// impression of it earns.
struct Creative {
    Network network = Network::AdMob;
    Format format = Format::Interstitial;
    std::string unit;
    std::string source;            // the filling ad network, "Google AdMob", "Unity Ads", ...
    std::string creativeId;        // unique within a run
    std::string networkPlacement;  // the source's own placement id
    double revenue = 0;            // US dollars per impression
    RevenuePrecision precision = RevenuePrecision::Exact;
    double loadSeconds = 0;  // how long the request took
    double filledAt = 0;     // simulated real time
    double expiresAt = -1;   // simulated real time; < 0: never

    bool ExpiredAt(double realTime) const { return expiresAt >= 0 && realTime >= expiresAt; }
};

// Why a request was not filled or an ad not shown.
struct MarketError {
    static constexpr int kNoFill = 1;          // the market had no ad for the request
    static constexpr int kLoadFailed = 2;      // a scripted failure
    static constexpr int kDisplayFailed = 3;   // the ad did not show
    static constexpr int kAlreadyShowing = 4;  // another full-screen ad is on screen

    int code = 0;
    std::string message;
};

// What the market does with a full-screen ad once the app asks to show it.
// Every callback runs on the main thread, in this order, from posted services:
//   next frame:  onDisplayFailed (and nothing else), or
//                the app loses focus, onDisplayed, onPaid
//   on screen:   onClicked (when the viewer clicks)
//   at the end:  onRewarded (rewarded formats watched to the end), onClosed,
//                then the app gains focus again
// `alive`, when given, is asked before each app-side callback: a destroyed ad
// raises nothing more, but the viewer still has it on screen until its time
// is up, so focus comes back all the same.
struct Presentation {
    std::function<bool()> alive;
    std::function<void(const MarketError&)> onDisplayFailed;
    std::function<void()> onDisplayed;
    std::function<void(double revenue)> onPaid;
    std::function<void()> onClicked;
    std::function<void()> onRewarded;
    std::function<void()> onClosed;
};

// What the market counted for one network and format over the run.
struct Counters {
    long long requests = 0;         // ad requests received
    long long loads = 0;            // answers delivered (a repeated answer counts again)
    long long fills = 0;            // answers that carried an ad
    long long noFills = 0;          // answers that carried an error
    long long shows = 0;            // ads displayed (full-screen) or impressions (banners, native)
    long long displayFailures = 0;  // full-screen shows that failed
    long long impressions = 0;      // payments
    long long clicks = 0;
    long long completions = 0;  // full-screen ads watched to the end (rewarded: reward granted)
    long long skips = 0;        // rewarded ads closed before the end
    long long expired = 0;      // held ads that went past their expiry
    double revenue = 0;         // US dollars
};

// One simulated ad market behind both ad networks. The networks' stand-ins
// send it their requests and shows; it decides from the profile (fill rate,
// latency, display failures, time on screen, rewarded viewers, clicks,
// revenue, expiry) and from scripted faults, and delivers every answer on the
// main thread through the engine's posted services. Decisions come from
// seeded random streams, one per network and format, so a seed gives the same
// ads whatever else the run draws, and one format's traffic never shifts
// another's outcomes.
//
// While a full-screen ad (or the page a click on a banner opened) is on
// screen the app has lost focus, exactly as on a phone: each one covers the
// app in the engine's account of its focus until it closes.
class AdMarket : public engine::EngineService {
  public:
    explicit AdMarket(engine::Engine& engine);

    // ---- profile
    // Replaces the whole profile; false with a reason naming `path` when the
    // file cannot be used, and the profile in force stays.
    bool LoadProfile(const std::string& path, std::string* error);
    const MarketProfile& profile() const { return profile_; }
    void SetProfile(MarketProfile profile) { profile_ = std::move(profile); }
    FormatProfile& Profile(Network network, Format format) { return profile_.Get(network, format); }
    // Restarts every random stream from this seed.
    void Seed(std::uint64_t seed);

    // ---- requests
    using FillCallback = std::function<void(const Creative&)>;
    using NoFillCallback = std::function<void(const MarketError&)>;
    // One ad request. Answers on a later frame: with an ad (fill) or with an
    // error, after the load time the profile draws; a scripted reply or a
    // no-fill window overrides the draw. A reply scripted "twice" answers
    // twice, "never" not at all.
    void Request(Network network, Format format, const std::string& unit, FillCallback onFill,
                 NoFillCallback onNoFill);

    // ---- full-screen shows
    // True while a full-screen ad of either network is on screen.
    bool fullScreenShowing() const { return screenClaims_ > 0; }
    // True while a full-screen ad or a clicked ad's page keeps the app in the
    // background.
    bool appAway() const { return awayCount_ > 0; }
    void Present(const Creative& creative, Presentation presentation);
    // A full-screen ad that reached the screen has closed: raised after the
    // app's own close callback and before the app gains focus again, so a
    // listener sees every close, whatever the app does with it.
    engine::Event<const Creative&> fullScreenClosed;

    // ---- banners and native ads
    // One impression of an ad on screen: counted and paid. Returns the revenue
    // in US dollars. A click waiting for this network and format (scripted or
    // drawn from the click rate) is handed to `onClick` at once.
    double Impression(const Creative& creative, const std::function<void()>& onClick = {});
    // The viewer clicked an ad that is not full-screen: the app loses focus
    // while the page is open (the profile's time on screen) and gains it back
    // afterwards, when `onReturn` runs.
    void ClickAway(const Creative& creative, std::function<void()> onReturn = {});
    // Ads on screen that a scripted click can hit at once; the token removes
    // the listener. The most recent listener of a network and format is hit.
    std::uint64_t AddClickTarget(Network network, Format format, std::function<void()> click);
    void RemoveClickTarget(std::uint64_t token);

    // ---- expiry, told by the networks
    void NoteExpired(const Creative& creative);

    // ---- scripted faults, for tests and scenarios
    // Each takes the ScriptLedger id of whoever scripted it (0: none), and
    // tells the ledger which request or show it was spent on.
    //
    // Requests of this network and format (any format: nullopt) are not
    // filled from now on, until set back to false; the window is spent on
    // every request it decides, and so is the line that closes it.
    void SetNoFill(Network network, std::optional<Format> format, bool noFill, int script = 0);
    bool noFill(Network network, Format format) const;
    // The next request of this network and format answers as `reply` says:
    // now / late S with an ad, never, twice [S] (two answers), fail [S] or
    // error MESSAGE with no ad. Queued in order.
    void ScriptLoad(Network network, Format format, Reply reply);
    // The next show of this network and format fails to display.
    void ScriptDisplayFailure(Network network, Format format,
                              std::string message = "The ad failed to show.", int script = 0);
    // The next rewarded viewer of this network and format who gets an ad on
    // screen closes it early (skip) or watches it to the end (watch),
    // whatever the watch rate says.
    void ScriptRewardedViewer(Network network, Format format, bool watches, int script = 0);
    // A click: the ad of this network and format on screen now is clicked at
    // once; with none on screen, the next one shown is.
    void ScriptClick(Network network, Format format, int script = 0);

    // ---- records
    const Counters& counters(Network network, Format format) const {
        return counters_[Index(network, format)];
    }
    Counters Total() const;
    double revenueTotal() const;
    std::uint64_t seed() const { return seed_; }

  private:
    struct DisplayFailure {
        std::string message;
        int script = 0;
    };
    struct Viewer {
        bool watches = true;
        int script = 0;
    };
    struct Stream {
        engine::Random random;
        std::deque<Reply> loadReplies;
        std::deque<DisplayFailure> displayFailures;
        std::deque<Viewer> rewardedViewers;
        std::deque<int> pendingClicks;  // the scripts of the clicks
        bool noFill = false;
        int fillScript = 0;  // who opened or closed the no-fill window last
    };
    struct ClickTarget {
        std::uint64_t token;
        Network network;
        Format format;
        std::function<void()> click;
    };

    static std::size_t Index(Network network, Format format) {
        return static_cast<std::size_t>(network) * kFormatCount + static_cast<std::size_t>(format);
    }
    Stream& StreamOf(Network network, Format format) { return streams_[Index(network, format)]; }
    Counters& CountersOf(Network network, Format format) {
        return counters_[Index(network, format)];
    }
    double Draw(Stream& stream, const Range& range);
    bool Chance(Stream& stream, double rate);
    Creative MakeCreative(Network network, Format format, const std::string& unit,
                          double loadSeconds);
    double Pay(const Creative& creative);
    void UseScript(int script, const std::string& request);
    void TakeFocus();
    void ReturnFocus();

    engine::Engine& engine_;
    MarketProfile profile_;
    std::uint64_t seed_ = 0;
    std::array<Stream, kNetworkCount * kFormatCount> streams_;
    std::array<Counters, kNetworkCount * kFormatCount> counters_{};
    std::vector<ClickTarget> clickTargets_;
    std::uint64_t clickSeq_ = 0;
    long long creativeSeq_ = 0;
    int screenClaims_ = 0;  // full-screen ads on screen or about to be
    int awayCount_ = 0;     // the market's screens covering the app
};

}  // namespace vendors::market
