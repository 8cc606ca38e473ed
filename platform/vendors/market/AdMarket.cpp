/*
 * Plays the ad market behind the app: requests are answered, ads are shown and clicks happen by
 * drawing from seeded streams, unless a queued script decides instead. A request yields a creative
 * whose revenue is already fixed; showing it, full-screen or as an impression, ends in one shared
 * payment step that counts and records it. Draws come before the scripts are consulted, so
 * scripting a fault leaves the later draws of that stream where they were. Two counters stand
 * apart: one holds the claim to the single full-screen slot, the other counts the screens covering
 * the app. Answers and shows are delivered by the engine later, so their closures carry what they
 * need with them.
 */
#include "platform/vendors/market/AdMarket.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/ScriptLedger.h"

namespace vendors::market {
namespace {

// Undefined and values outside the enum both leave the switch and share the final return.
const char* PrecisionText(RevenuePrecision precision) {
    switch (precision) {
        case RevenuePrecision::Exact:
            return "exact";
        case RevenuePrecision::Estimated:
            return "estimated";
        case RevenuePrecision::PublisherDefined:
            return "publisher_defined";
        case RevenuePrecision::Undefined:
            break;
    }
    return "undefined";
}

}  // namespace

AdMarket::AdMarket(engine::Engine& engine) : engine_(engine) {
    // A copy of the engine's random source, so the market's streams follow
    // the run's seed without drawing from (and so shifting) the engine's own.
    engine::Random copy = engine.random();
    // Each half fits in 31 bits, so shifting the first by 31 keeps the two from overlapping and
    // gives a 62-bit seed.
    auto high = static_cast<std::uint64_t>(copy.Range(0, INT_MAX));
    auto low = static_cast<std::uint64_t>(copy.Range(0, INT_MAX));
    Seed((high << 31) ^ low);
}

// Restarts the random sequences only: queued scripts, no-fill windows, counters and the creative
// numbering carry on.
void AdMarket::Seed(std::uint64_t seed) {
    seed_ = seed;
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        // Counting from i + 1 keeps the first stream from getting the bare seed, and an odd
        // multiplier gives each index a different product modulo 2^64, so no two streams start
        // from the same value.
        streams_[i].random.Seed(seed ^ ((i + 1) * 0x9E3779B97F4A7C15ull));
    }
}

// The profile is replaced only after a successful load, so a failed one leaves the old figures in
// force.
bool AdMarket::LoadProfile(const std::string& path, std::string* error) {
    auto loaded = MarketProfile::Load(path, error);
    if (!loaded) return false;
    profile_ = std::move(*loaded);
    return true;
}

// Linear between the ends: a range of 2 to 6 with r = 0.25 gives 3. A range with equal ends still
// uses up a draw, which keeps the stream in step.
double AdMarket::Draw(Stream& stream, const Range& range) {
    const double r = stream.random.Value();
    return range.min + (range.max - range.min) * r;
}

bool AdMarket::Chance(Stream& stream, double rate) {
    // Always one draw, whatever the rate, so changing one figure of a profile
    // does not shift every later outcome of the stream.
    const double r = stream.random.Value();
    // Rates at or beyond the ends are settled without r, so 1 is certain and 0 impossible even if
    // r lands on an end of its range. Between them, r = 0.3 passes a rate of 0.4 and fails one of
    // 0.25.
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return r < rate;
}

// Draws revenue, source and placement number, in that order; reordering them changes which ads a
// seed gives. The fill and expiry times stay at their defaults until the answer is delivered.
Creative AdMarket::MakeCreative(Network network, Format format, const std::string& unit,
                                double loadSeconds) {
    Stream& s = StreamOf(network, format);
    const FormatProfile& p = Profile(network, format);
    Creative c;
    c.network = network;
    c.format = format;
    c.unit = unit;
    c.revenue = Draw(s, p.revenue);
    const std::vector<std::string>& sources = p.sources;
    // The upper bound is exclusive. With no sources listed it is raised to 1, so the draw is still
    // made and its result goes unused.
    const int pick = s.random.Range(0, static_cast<int>(std::max<std::size_t>(1, sources.size())));
    c.source =
        sources.empty() ? std::string(ToString(network)) : sources[static_cast<std::size_t>(pick)];
    c.networkPlacement =
        std::string(ToString(format)) + "-" + std::to_string(s.random.Range(1, 100));
    // The sequence is shared by all networks and formats, which keeps ids unique. It also advances
    // for requests that end without a fill, so ids may have gaps.
    c.creativeId = std::string(ToString(network)) + "-" + ToString(format) + "-" +
                   std::to_string(++creativeSeq_);
    c.precision = p.precision;
    c.loadSeconds = loadSeconds;
    return c;
}

void AdMarket::Request(Network network, Format format, const std::string& unit, FillCallback onFill,
                       NoFillCallback onNoFill) {
    const long long number = ++CountersOf(network, format).requests;
    // Every request with its unit, so that a tester sees which units the app
    // asked for (test mode's among them), one line for each request counted.
    engine_.Service<EventRecorder>().Record(
        ToString(network), "request", {{"format", std::string(ToString(format))}, {"unit", unit}});
    const std::string request = std::string(ToString(network)) + " " + ToString(format) +
                                " request " + std::to_string(number);
    // Load time, fill and the creative are all drawn before any script is looked at, so a scripted
    // answer uses up the same draws as an ordinary one.
    Stream& s = StreamOf(network, format);
    const FormatProfile& p = Profile(network, format);
    const double loadSeconds = Draw(s, p.loadSeconds);
    const bool fills = Chance(s, p.fillRate);
    Creative creative = MakeCreative(network, format, unit, loadSeconds);

    Reply reply;
    // A queued reply outranks both the no-fill window and the drawn outcome: it can deliver an ad
    // while the window is open, and the window's script is then not marked as used.
    if (!s.loadReplies.empty()) {
        reply = s.loadReplies.front();
        s.loadReplies.pop_front();
        // A scripted failure gets this code whatever code the reply carried, so receivers can tell
        // it from an ordinary no-fill.
        if (reply.mode == Reply::Mode::Fail) reply.code = MarketError::kLoadFailed;
    } else {
        // Inside a window the request is charged to whoever opened it; after one, to whoever
        // closed it. An id of 0 charges nobody.
        UseScript(s.fillScript, request);
        if (s.noFill || !fills) {
            reply = Reply::Failing("No fill.", MarketError::kNoFill, loadSeconds);
        } else {
            reply = Reply::After(loadSeconds);
        }
    }

    // Taken now because the profile may be replaced before the answer arrives.
    const double expiry = p.expirySeconds;
    auto fill = [this, network, format, creative, expiry, onFill = std::move(onFill)] {
        Counters& c = CountersOf(network, format);
        ++c.loads;
        ++c.fills;
        // Each delivery stamps its own copy, so a repeated answer carries the same creative id
        // with its own fill time. Filled at 10 with an expiry of 3600, the ad expires at 3610; an
        // expiry of 0 gives -1, which means never.
        Creative answer = creative;
        answer.filledAt = engine_.Time().realTime();
        answer.expiresAt = expiry > 0 ? answer.filledAt + expiry : -1;
        if (onFill) onFill(answer);
    };
    auto fail = [this, network, format, onNoFill = std::move(onNoFill)](int code,
                                                                        const std::string& why) {
        Counters& c = CountersOf(network, format);
        ++c.loads;
        ++c.noFills;
        if (onNoFill) onNoFill(MarketError{code, why});
    };
    Deliver(engine_, reply, request, std::move(fill), std::move(fail));
}

// The amount was fixed when the creative was made, so a profile changed since then does not alter
// what the ad pays.
double AdMarket::Pay(const Creative& creative) {
    Counters& c = CountersOf(creative.network, creative.format);
    ++c.impressions;
    c.revenue += creative.revenue;
    // The payment as the network made it, beside the app's own analytics, so
    // the events file shows every ad payment even when the app does not
    // report it (a banner paid while analytics is not ready).
    engine_.Service<EventRecorder>().Record(
        ToString(creative.network), "paid",
        {{"format", std::string(ToString(creative.format))},
         {"source", creative.source},
         {"revenue", creative.revenue},
         {"currency", std::string("USD")},
         {"precision", std::string(PrecisionText(creative.precision))}});
    return creative.revenue;
}

// Must be paired with one ReturnFocus. Covers may overlap: with an ad and a clicked page both open
// the count is 2, and the app stays away until both have gone.
void AdMarket::TakeFocus() {
    ++awayCount_;
    engine_.CoverApp();
}

void AdMarket::ReturnFocus() {
    // An unmatched return is ignored, so the market uncovers the app no more often than it covered
    // it.
    if (awayCount_ == 0) return;
    --awayCount_;
    engine_.UncoverApp();
}

namespace {

// One full-screen ad from the show request to its close.
struct Showing {
    // Held by shared pointer in the posted steps and the click handler, since the show outlives
    // the call that started it.
    Creative creative;
    Presentation presentation;
    bool clicked = false;
    bool closed = false;
    std::uint64_t clickToken = 0;

    // Without an `alive` function the ad counts as alive for the whole show.
    bool Alive() const { return !presentation.alive || presentation.alive(); }
};

}  // namespace

void AdMarket::Present(const Creative& creative, Presentation presentation) {
    const Network network = creative.network;
    const Format format = creative.format;
    Stream& s = StreamOf(network, format);
    const FormatProfile& p = Profile(network, format);

    // Every draw is made, in this order, whatever is scripted.
    bool fails = Chance(s, p.displayFailureRate);
    const double onScreen = Draw(s, p.onScreenSeconds);
    bool watches = Chance(s, p.watchRate);
    const double skipAfter = Draw(s, p.skipAfterSeconds);
    bool clicks = Chance(s, p.clickRate);
    const double clickAt = s.random.Value();

    const std::string request =
        std::string(ToString(network)) + " " + ToString(format) + " show of " + creative.creativeId;
    MarketError error{MarketError::kDisplayFailed, "The ad failed to show."};
    // The claim is taken when a show is accepted, not when it appears, so a second show asked for
    // in the same frame is refused as well.
    if (screenClaims_ > 0) {
        // One full-screen ad at a time, as on a phone. A scripted fault
        // waits for a show that gets as far as the viewer.
        fails = true;
        error = {MarketError::kAlreadyShowing, "Another full-screen ad is already showing."};
    } else if (!s.displayFailures.empty()) {
        fails = true;
        error.message = s.displayFailures.front().message;
        // The script must be marked as used before the pop, which destroys the entry it is read
        // from.
        UseScript(s.displayFailures.front().script, request);
        s.displayFailures.pop_front();
    }
    const bool rewarded = IsRewarded(format);
    // A viewer and a click are the viewer's doing: spent only on an ad that
    // reaches the screen.
    if (!fails && rewarded && !s.rewardedViewers.empty()) {
        watches = s.rewardedViewers.front().watches;
        UseScript(s.rewardedViewers.front().script, request);
        s.rewardedViewers.pop_front();
    }
    if (!fails && !s.pendingClicks.empty()) {
        clicks = true;
        UseScript(s.pendingClicks.front(), request);
        s.pendingClicks.pop_front();
    }

    auto show = std::make_shared<Showing>();
    show->creative = creative;
    show->presentation = std::move(presentation);
    if (fails) {
        // Posted rather than called here, so the caller never gets the failure from inside its own
        // Present call. The failure is counted even if the ad has been destroyed by then.
        engine_.Scheduler().Post([this, show, error] {
            ++CountersOf(show->creative.network, show->creative.format).displayFailures;
            if (show->Alive() && show->presentation.onDisplayFailed)
                show->presentation.onDisplayFailed(error);
        });
        return;
    }

    // Claimed before posting; the closing step below is the one place that gives it back.
    ++screenClaims_;
    // A skipped ad never outlasts its full time: with 30 seconds on screen, skipping after 12
    // closes it at 12, while skipping after 40 closes it at 30 and still earns no reward. Formats
    // without a reward ignore the watch draw.
    const double duration = rewarded && !watches ? std::min(skipAfter, onScreen) : onScreen;
    engine_.Scheduler().Post([this, show, duration, clicks, clickAt, rewarded, watches] {
        const Network network = show->creative.network;
        const Format format = show->creative.format;
        TakeFocus();
        ++CountersOf(network, format).shows;
        if (show->Alive() && show->presentation.onDisplayed) show->presentation.onDisplayed();
        // Not guarded by Alive(): the impression took place, so it is paid even when nobody is
        // left to be told.
        const double revenue = Pay(show->creative);
        if (show->Alive() && show->presentation.onPaid) show->presentation.onPaid(revenue);

        auto click = [this, show] {
            // A drawn click and a scripted one can both reach this handler; the first one counts,
            // and a click after the close does nothing.
            if (show->clicked || show->closed) return;
            show->clicked = true;
            ++CountersOf(show->creative.network, show->creative.format).clicks;
            if (show->Alive() && show->presentation.onClicked) show->presentation.onClicked();
        };
        // Registered after onDisplayed and onPaid, so a click scripted from inside those callbacks
        // does not hit this ad.
        show->clickToken = AddClickTarget(network, format, click);
        // clickAt is a fraction of the actual duration, so a skipped ad is clicked within its
        // shortened time: 0.5 of 12 seconds is 6.
        if (clicks) engine_.Scheduler().PostAfter(duration * clickAt, click);

        engine_.Scheduler().PostAfter(duration, [this, show, rewarded, watches] {
            show->closed = true;
            RemoveClickTarget(show->clickToken);
            // Released before the app's callbacks, so onRewarded or onClosed may present the next
            // ad without being refused. Focus is still away at that point and returns last.
            --screenClaims_;
            Counters& c = CountersOf(show->creative.network, show->creative.format);
            // Formats without a reward count as completed at every close; only a rewarded ad can
            // be skipped.
            if (!rewarded || watches) {
                ++c.completions;
            } else {
                ++c.skips;
            }
            if (rewarded && watches && show->Alive() && show->presentation.onRewarded)
                show->presentation.onRewarded();
            if (show->Alive() && show->presentation.onClosed) show->presentation.onClosed();
            fullScreenClosed.Invoke(show->creative);
            ReturnFocus();
        });
    });
}

// Counts the show and the payment but not the click, which is counted by ClickAway. Payment comes
// before `onClick`, so the handler runs with the revenue already booked.
double AdMarket::Impression(const Creative& creative, const std::function<void()>& onClick) {
    Stream& s = StreamOf(creative.network, creative.format);
    bool clicks = Chance(s, Profile(creative.network, creative.format).clickRate);
    if (!s.pendingClicks.empty()) {
        clicks = true;
        UseScript(s.pendingClicks.front(), std::string(ToString(creative.network)) + " " +
                                               ToString(creative.format) + " impression of " +
                                               creative.creativeId);
        s.pendingClicks.pop_front();
    }
    ++CountersOf(creative.network, creative.format).shows;
    const double revenue = Pay(creative);
    if (clicks && onClick) onClick();
    return revenue;
}

// Takes no full-screen claim, so an ad can still be presented while the page is open. `onReturn`
// runs while the app is still covered.
void AdMarket::ClickAway(const Creative& creative, std::function<void()> onReturn) {
    Stream& s = StreamOf(creative.network, creative.format);
    const double away = Draw(s, Profile(creative.network, creative.format).onScreenSeconds);
    ++CountersOf(creative.network, creative.format).clicks;
    TakeFocus();
    engine_.Scheduler().PostAfter(away, [this, onReturn = std::move(onReturn)] {
        if (onReturn) onReturn();
        ReturnFocus();
    });
}

std::uint64_t AdMarket::AddClickTarget(Network network, Format format,
                                       std::function<void()> click) {
    // Tokens start at 1, so a token of 0 matches no target.
    const std::uint64_t token = ++clickSeq_;
    clickTargets_.push_back({token, network, format, std::move(click)});
    return token;
}

void AdMarket::RemoveClickTarget(std::uint64_t token) {
    // Erasing keeps the order of the remaining targets, on which ScriptClick relies to find the
    // newest. An unknown token removes nothing.
    std::erase_if(clickTargets_, [token](const ClickTarget& t) { return t.token == token; });
}

void AdMarket::NoteExpired(const Creative& creative) {
    ++CountersOf(creative.network, creative.format).expired;
}

// Affects requests made from now on; those already waiting for an answer had their outcome chosen
// when they were made.
void AdMarket::SetNoFill(Network network, std::optional<Format> format, bool noFill, int script) {
    for (std::size_t f = 0; f < kFormatCount; ++f) {
        if (format && static_cast<std::size_t>(*format) != f) continue;
        Stream& s = StreamOf(network, static_cast<Format>(f));
        s.noFill = noFill;
        s.fillScript = script;
    }
}

bool AdMarket::noFill(Network network, Format format) const {
    // Indexes the array directly because StreamOf is not const.
    return streams_[Index(network, format)].noFill;
}

void AdMarket::ScriptLoad(Network network, Format format, Reply reply) {
    StreamOf(network, format).loadReplies.push_back(std::move(reply));
}

void AdMarket::ScriptDisplayFailure(Network network, Format format, std::string message,
                                    int script) {
    StreamOf(network, format).displayFailures.push_back({std::move(message), script});
}

void AdMarket::ScriptRewardedViewer(Network network, Format format, bool watches, int script) {
    StreamOf(network, format).rewardedViewers.push_back({watches, script});
}

void AdMarket::ScriptClick(Network network, Format format, int script) {
    // Walks from the back, so the newest matching target is hit and older ones are left alone.
    for (auto it = clickTargets_.rbegin(); it != clickTargets_.rend(); ++it) {
        if (it->network == network && it->format == format) {
            UseScript(script,
                      std::string(ToString(network)) + " " + ToString(format) + " on screen");
            // Called through a copy because the handler may add or remove targets, which could
            // destroy the stored function while it runs.
            auto click = it->click;
            click();
            return;
        }
    }
    // With nothing to hit, the click waits for the next full-screen ad to be accepted or the next
    // impression, whichever comes first.
    StreamOf(network, format).pendingClicks.push_back(script);
}

void AdMarket::UseScript(int script, const std::string& request) {
    if (script != 0) engine_.Service<ScriptLedger>().Use(script, request);
}

// Summed afresh at each call. A field added to Counters must be added here too, or its total stays
// at zero.
Counters AdMarket::Total() const {
    Counters t;
    for (const Counters& c : counters_) {
        t.requests += c.requests;
        t.loads += c.loads;
        t.fills += c.fills;
        t.noFills += c.noFills;
        t.shows += c.shows;
        t.displayFailures += c.displayFailures;
        t.impressions += c.impressions;
        t.clicks += c.clicks;
        t.completions += c.completions;
        t.skips += c.skips;
        t.expired += c.expired;
        t.revenue += c.revenue;
    }
    return t;
}

double AdMarket::revenueTotal() const {
    return Total().revenue;
}

}  // namespace vendors::market
