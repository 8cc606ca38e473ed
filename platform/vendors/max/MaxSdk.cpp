/*
 * Plays the MAX SDK for an app, with the ads coming from the engine's AdMarket service. Calls that
 * act are recorded by Note; full-screen formats then go through Load and Show on a HeldAd per
 * unit, banners and medium rectangles through CreateView, ShowView, HideView and DestroyView on a
 * View per unit. The market answers through callbacks, which update that record and then raise the
 * format's events. Loading and creating need a successful InitializeSdk first. The callbacks share
 * ownership of the record and outlive the call that made them, so they compare counters and flags
 * to see whether they still apply.
 */
#include "platform/vendors/max/MaxSdk.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Text.h"

namespace vendors::max {

// A sum over the eight events listed here; an event added to the struct has to be added to the sum
// too.
std::size_t AdFormatEvents::handlerCount() const {
    return OnAdLoadedEvent.size() + OnAdLoadFailedEvent.size() + OnAdDisplayedEvent.size() +
           OnAdDisplayFailedEvent.size() + OnAdHiddenEvent.size() + OnAdClickedEvent.size() +
           OnAdRevenuePaidEvent.size() + OnAdReceivedRewardEvent.size();
}

// Totals in counts_ are never trimmed, while calls_ keeps only recent entries, so the two may
// differ in a long run.
void MaxSdk::Note(std::string name, std::string detail, std::string unit) {
    ++counts_[name];
    // Dropped a block at a time, so a long run pays one move per `historyCap`
    // calls instead of one per call.
    const std::size_t cap = std::max<std::size_t>(1, historyCap);
    // With a cap of 3 the list grows to 6; the next call drops the oldest 3 and adds itself,
    // leaving 4. At least the last historyCap calls are therefore kept once that many were made.
    if (calls_.size() >= 2 * cap) calls_.erase(calls_.begin(), calls_.begin() + cap);
    calls_.push_back(
        {std::move(name), std::move(detail), engine_.Time().realTime(), std::move(unit)});
}

// Counts attempts, not successes: an ignored InitializeSdk or a SetUserId that throws has been
// noted as well.
int MaxSdk::CallCount(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void MaxSdk::SetHasUserConsent(bool hasUserConsent) {
    Note("SetHasUserConsent", engine::ToText(hasUserConsent));
    hasUserConsent_ = hasUserConsent;
    consentTold_ = true;
}

void MaxSdk::SetUserId(const std::string& userId) {
    Note("SetUserId", userId);
    // Thrown after the call is noted and before the id is stored, so a failure leaves the earlier
    // id in place.
    if (!userIdFailure.empty()) throw std::runtime_error(userIdFailure);
    userId_ = userId;
}

void MaxSdk::InitializeSdk() {
    // Covers both a start in progress and one that succeeded. After a failed start both flags are
    // false, so the app can try again.
    if (initializing_ || initialized_) {
        Note("InitializeSdk", "ignored");
        return;
    }
    Note("InitializeSdk");
    initializing_ = true;
    // MAX reports a failed start through the same event, with a configuration
    // that says so.
    Deliver(
        engine_, initReply, "MaxSdk InitializeSdk", [this] { RaiseInitialized(true); },
        [this](int, const std::string&) { RaiseInitialized(false); });
}

// Both flags are settled before the event is raised, so a handler can load ads at once on success,
// or call InitializeSdk again on failure.
void MaxSdk::RaiseInitialized(bool success) {
    initializing_ = false;
    initialized_ = success;
    SdkConfiguration configuration;
    configuration.IsSuccessfullyInitialized = success;
    OnSdkInitializedEvent.Invoke(configuration);
}

void MaxSdk::ShowMediationDebugger() {
    Note("ShowMediationDebugger");
    ++mediationDebuggerShown_;
}

void MaxSdk::SetCreativeDebuggerEnabled(bool enabled) {
    Note("SetCreativeDebuggerEnabled", engine::ToText(enabled));
    creativeDebuggerEnabled_ = enabled;
}

}  // namespace vendors::max

// ---------------------------------------------------------------- ads

namespace vendors::max {
namespace {

using market::Format;

// How long after an impression a banner viewer who clicks does so.
constexpr double kClickDelaySeconds = 2;

const char* FormatText(Format format) {
    switch (format) {
        case Format::Banner:
            return "BANNER";
        case Format::MediumRectangle:
            return "MREC";
        case Format::Interstitial:
            return "INTER";
        case Format::Rewarded:
            return "REWARDED";
        case Format::AppOpen:
            return "APPOPEN";
        case Format::RewardedInterstitial:
            return "REWARDED_INTER";
        case Format::Native:
            break;
    }
    return "NATIVE";
}

RevenuePrecision PrecisionOf(market::RevenuePrecision precision) {
    switch (precision) {
        case market::RevenuePrecision::Exact:
            return RevenuePrecision::Exact;
        case market::RevenuePrecision::Estimated:
            return RevenuePrecision::Estimated;
        case market::RevenuePrecision::PublisherDefined:
            return RevenuePrecision::PublisherDefined;
        case market::RevenuePrecision::Undefined:
            break;
    }
    return RevenuePrecision::Undefined;
}

AdInfo InfoOf(const market::Creative& creative, const std::string& placement = {}) {
    AdInfo info;
    info.AdUnitIdentifier = creative.unit;
    info.AdFormat = FormatText(creative.format);
    info.NetworkName = creative.source;
    info.NetworkPlacement = creative.networkPlacement;
    info.Placement = placement;
    info.CreativeIdentifier = creative.creativeId;
    info.WaterfallName = "Default Waterfall";
    info.Revenue = creative.revenue;
    info.Precision = PrecisionOf(creative.precision);
    // Seconds become milliseconds: an ad that took 1.5 s to load reports 1500.
    info.LatencyMillis = creative.loadSeconds * 1000;
    return info;
}

// For a show that has no ad behind it. Revenue is -1, the mark for no figure, because 0 would read
// as an ad that earned nothing.
AdInfo EmptyInfo(const std::string& unit, Format format) {
    AdInfo info;
    info.AdUnitIdentifier = unit;
    info.AdFormat = FormatText(format);
    info.Revenue = -1;
    return info;
}

// Only a no-fill gets fixed texts; for other failures the market's message serves as both the
// message and the load failure detail.
ErrorInfo LoadErrorOf(const market::MarketError& error) {
    ErrorInfo e;
    if (error.code == market::MarketError::kNoFill) {
        e.Code = ErrorInfo::NoFill;
        e.Message = "No Fill";
        e.AdLoadFailureInfo = "No ad source had an ad for the request.";
    } else {
        e.Code = ErrorInfo::AdLoadFailed;
        e.Message = error.message;
        e.AdLoadFailureInfo = error.message;
    }
    return e;
}

ErrorInfo NotInitialised() {
    return {ErrorInfo::SdkNotInitialized, "The SDK is not initialised.", "", 0, ""};
}

// The format is part of the key, so one identifier used for two formats has two separate records,
// such as "rewarded|u1" and "appopen|u1".
std::string HeldKey(Format format, const std::string& unit) {
    return std::string(market::ToString(format)) + "|" + unit;
}

}  // namespace

// One full-screen unit, created by its first Load and kept from then on. Loading, holding and
// showing are separate states: while one ad is on screen, the next can be in flight or already in
// ad. The generation numbers the requests, so a reply can be matched to the one that asked for it.
struct MaxSdk::HeldAd {
    Format format = Format::Interstitial;
    std::string unit;
    bool loading = false;
    bool showing = false;
    std::optional<market::Creative> ad;
    std::uint64_t generation = 0;
};

// One banner or medium rectangle. The flag paid belongs to the current ad and is cleared when a
// new one arrives. The generation goes up when the unit is created again and refreshChain when a
// refresh timer is replaced or the view is hidden, which makes older replies and timers void. A
// clickToken of 0 means no click target is registered.
struct MaxSdk::View {
    AdViewState state;
    Format format = Format::Banner;
    std::optional<market::Creative> ad;
    bool paid = false;
    bool destroyed = false;
    std::uint64_t generation = 0;
    std::uint64_t refreshChain = 0;
    std::uint64_t clickToken = 0;
};

// Rewarded interstitials share the rewarded events. The result refers to a member of this object,
// and posted callbacks keep that reference, so the object has to be there when they run.
AdFormatEvents& MaxSdk::EventsOf(Format format) {
    switch (format) {
        case Format::Banner:
            return Banner;
        case Format::MediumRectangle:
            return MRec;
        case Format::Rewarded:
        case Format::RewardedInterstitial:
            return Rewarded;
        case Format::AppOpen:
            return AppOpen;
        case Format::Interstitial:
        case Format::Native:
            break;
    }
    return Interstitial;
}

void MaxSdk::LoadInterstitial(const std::string& adUnitIdentifier) {
    Note("LoadInterstitial", {}, adUnitIdentifier);
    Load(Format::Interstitial, adUnitIdentifier);
}
bool MaxSdk::IsInterstitialReady(const std::string& adUnitIdentifier) const {
    return IsReady(Format::Interstitial, adUnitIdentifier);
}
void MaxSdk::ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement,
                              const std::string& /*customData*/) {
    Note("ShowInterstitial", placement, adUnitIdentifier);
    Show(Format::Interstitial, adUnitIdentifier, placement);
}
void MaxSdk::LoadRewardedAd(const std::string& adUnitIdentifier) {
    Note("LoadRewardedAd", {}, adUnitIdentifier);
    Load(Format::Rewarded, adUnitIdentifier);
}
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitIdentifier) const {
    return IsReady(Format::Rewarded, adUnitIdentifier);
}
void MaxSdk::ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                            const std::string& /*customData*/) {
    Note("ShowRewardedAd", placement, adUnitIdentifier);
    Show(Format::Rewarded, adUnitIdentifier, placement);
}
void MaxSdk::LoadAppOpenAd(const std::string& adUnitIdentifier) {
    Note("LoadAppOpenAd", {}, adUnitIdentifier);
    Load(Format::AppOpen, adUnitIdentifier);
}
bool MaxSdk::IsAppOpenAdReady(const std::string& adUnitIdentifier) const {
    return IsReady(Format::AppOpen, adUnitIdentifier);
}
void MaxSdk::ShowAppOpenAd(const std::string& adUnitIdentifier, const std::string& placement,
                           const std::string& /*customData*/) {
    Note("ShowAppOpenAd", placement, adUnitIdentifier);
    Show(Format::AppOpen, adUnitIdentifier, placement);
}

void MaxSdk::Load(Format format, const std::string& unit) {
    AdFormatEvents& events = EventsOf(format);
    if (!initialized_) {
        // Posted instead of raised here, so the app's handler does not run inside its own Load
        // call.
        engine_.Scheduler().Post(
            [&events, unit] { events.OnAdLoadFailedEvent.Invoke(unit, NotInitialised()); });
        return;
    }
    std::shared_ptr<HeldAd>& slot = held_[HeldKey(format, unit)];
    if (!slot) {
        slot = std::make_shared<HeldAd>();
        slot->format = format;
        slot->unit = unit;
    }
    // A copy of the pointer, not the reference into the map, is what the callbacks below capture;
    // it keeps the record alive for them.
    std::shared_ptr<HeldAd> held = slot;
    // One ad per unit at a time: a load in flight is not asked for twice.
    if (held->loading) return;
    if (held->ad && !held->ad->ExpiredAt(engine_.Time().realTime())) {
        // Already holding one: MAX tells the app again.
        engine_.Scheduler().Post([&events, held] {
            // Looked at again because the ad may have been shown or have expired between the post
            // and this run; then no loaded event is raised.
            if (held->ad) events.OnAdLoadedEvent.Invoke(held->unit, InfoOf(*held->ad));
        });
        return;
    }
    // Reached with no ad or an expired one. Clearing it here means a failed load cannot leave the
    // stale ad behind.
    held->ad.reset();
    held->loading = true;
    const std::uint64_t generation = ++held->generation;
    auto& market = engine_.Service<market::AdMarket>();
    market.Request(
        market::Network::Max, format, unit,
        [this, &events, held, generation](const market::Creative& creative) {
            if (generation != held->generation) return;
            // State is updated before the loaded event below, so a handler that calls IsReady or
            // Show from within it finds the ad.
            held->loading = false;
            held->ad = creative;
            // A negative expiresAt sets no timer. Otherwise the delay is what is left of the ad's
            // life: expiring at 3610 and loaded at 10, it is dropped 3600 seconds later.
            if (creative.expiresAt >= 0) {
                // An ad held past its expiry is dropped, and MAX loads a
                // fresh one for the unit by itself.
                engine_.Scheduler().PostAfter(
                    creative.expiresAt - engine_.Time().realTime(),
                    [this, held, id = creative.creativeId] {
                        // The timer is not cancelled when the ad is shown or replaced, so it
                        // compares the creative's id and leaves a newer ad alone.
                        if (!held->ad || held->ad->creativeId != id) return;
                        engine_.Service<market::AdMarket>().NoteExpired(*held->ad);
                        // Emptied before Load, which would otherwise take the early path for a
                        // unit that still holds an ad if the clock did not yet count it as
                        // expired.
                        held->ad.reset();
                        Load(held->format, held->unit);
                    });
            }
            events.OnAdLoadedEvent.Invoke(held->unit, InfoOf(creative));
        },
        [&events, held, generation](const market::MarketError& error) {
            if (generation != held->generation) return;
            // Cleared before the event, so a handler that retries by calling Load is not turned
            // away as already loading.
            held->loading = false;
            events.OnAdLoadFailedEvent.Invoke(held->unit, LoadErrorOf(error));
        });
}

bool MaxSdk::IsReady(Format format, const std::string& unit) const {
    auto it = held_.find(HeldKey(format, unit));
    if (it == held_.end()) return false;
    const HeldAd& held = *it->second;
    // False while the unit's previous ad is on screen, even if the next one has loaded, which
    // matches what Show accepts.
    return held.ad && !held.showing && !held.ad->ExpiredAt(engine_.Time().realTime());
}

void MaxSdk::Show(Format format, const std::string& unit, const std::string& placement) {
    AdFormatEvents& events = EventsOf(format);
    auto it = held_.find(HeldKey(format, unit));
    std::shared_ptr<HeldAd> held = it == held_.end() ? nullptr : it->second;
    // Every reason not to show ends in a posted display-failed event. "Already showing" takes
    // precedence over "not ready", since a unit that is showing may or may not hold its next ad.
    if (!held || !held->ad || held->showing || held->ad->ExpiredAt(engine_.Time().realTime())) {
        ErrorInfo error{ErrorInfo::FullscreenAdNotReady, "Ad not ready", "", 0, ""};
        if (held && held->showing) {
            error = {ErrorInfo::FullscreenAdAlreadyShowing, "Ad is already showing", "", 0, ""};
        }
        AdInfo info = EmptyInfo(unit, format);
        info.Placement = placement;
        engine_.Scheduler().Post([&events, unit, error, info] {
            events.OnAdDisplayFailedEvent.Invoke(unit, error, info);
        });
        return;
    }
    // Copied out first, because the reset on the next line destroys the held one.
    const market::Creative creative = *held->ad;
    // The ad is spent from here on, even if the display fails later. With the slot empty, the app
    // can load the next ad while this one is on screen, and the expiry timer finds nothing to
    // drop.
    held->ad.reset();
    held->showing = true;
    const AdInfo info = InfoOf(creative, placement);

    market::Presentation p;
    p.onDisplayFailed = [&events, held, info](const market::MarketError& e) {
        // Released before the event, as in onClosed below, so a handler can show the unit's next
        // ad straight away. If neither callback ran, the unit would stay marked as showing.
        held->showing = false;
        const int code = e.code == market::MarketError::kAlreadyShowing
                             ? ErrorInfo::FullscreenAdAlreadyShowing
                             : ErrorInfo::AdDisplayFailed;
        events.OnAdDisplayFailedEvent.Invoke(held->unit, ErrorInfo{code, e.message, "", 0, ""},
                                             info);
    };
    p.onDisplayed = [&events, held, info] { events.OnAdDisplayedEvent.Invoke(held->unit, info); };
    // The amount the market passes in replaces the one copied from the creative; the rest of the
    // info stays the same.
    p.onPaid = [&events, held, info](double revenue) {
        AdInfo paid = info;
        paid.Revenue = revenue;
        events.OnAdRevenuePaidEvent.Invoke(held->unit, paid);
    };
    p.onClicked = [&events, held, info] { events.OnAdClickedEvent.Invoke(held->unit, info); };
    p.onRewarded = [&events, held, info] {
        events.OnAdReceivedRewardEvent.Invoke(held->unit, Reward{}, info);
    };
    p.onClosed = [&events, held, info] {
        held->showing = false;
        events.OnAdHiddenEvent.Invoke(held->unit, info);
    };
    engine_.Service<market::AdMarket>().Present(creative, std::move(p));
}

// ---------------------------------------------------------------- banners

void MaxSdk::CreateBanner(const std::string& adUnitIdentifier, BannerPosition position) {
    Note("CreateBanner", ToString(position), adUnitIdentifier);
    CreateView(false, adUnitIdentifier, ToString(position));
}

void MaxSdk::CreateMRec(const std::string& adUnitIdentifier, AdViewPosition position) {
    Note("CreateMRec", ToString(position), adUnitIdentifier);
    CreateView(true, adUnitIdentifier, ToString(position));
}

void MaxSdk::SetBannerExtraParameter(const std::string& adUnitIdentifier, const std::string& key,
                                     const std::string& value) {
    // Noted even when the banner does not exist. The value itself is then not kept, so
    // CreateBanner has to come before this call; the same goes for the background colour.
    Note("SetBannerExtraParameter", key + "=" + value, adUnitIdentifier);
    if (auto it = views_.find("banner|" + adUnitIdentifier); it != views_.end())
        it->second->state.extraParameters[key] = value;
}

void MaxSdk::SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color) {
    Note("SetBannerBackgroundColor",
         engine::ToText(color.r) + "," + engine::ToText(color.g) + "," + engine::ToText(color.b) +
             "," + engine::ToText(color.a),
         adUnitIdentifier);
    if (auto it = views_.find("banner|" + adUnitIdentifier); it != views_.end())
        it->second->state.backgroundColor = color;
}

void MaxSdk::ShowBanner(const std::string& adUnitIdentifier) {
    Note("ShowBanner", {}, adUnitIdentifier);
    ShowView(false, adUnitIdentifier);
}
void MaxSdk::HideBanner(const std::string& adUnitIdentifier) {
    Note("HideBanner", {}, adUnitIdentifier);
    HideView(false, adUnitIdentifier);
}
void MaxSdk::DestroyBanner(const std::string& adUnitIdentifier) {
    Note("DestroyBanner", {}, adUnitIdentifier);
    // Thrown before the view is touched, so after a failure the banner still exists and goes on
    // refreshing.
    if (!destroyBannerFailure.empty()) throw std::runtime_error(destroyBannerFailure);
    DestroyView(false, adUnitIdentifier);
}
void MaxSdk::ShowMRec(const std::string& adUnitIdentifier) {
    Note("ShowMRec", {}, adUnitIdentifier);
    ShowView(true, adUnitIdentifier);
}
void MaxSdk::HideMRec(const std::string& adUnitIdentifier) {
    Note("HideMRec", {}, adUnitIdentifier);
    HideView(true, adUnitIdentifier);
}
void MaxSdk::DestroyMRec(const std::string& adUnitIdentifier) {
    Note("DestroyMRec", {}, adUnitIdentifier);
    DestroyView(true, adUnitIdentifier);
}

// Null for a unit that was not created or has been destroyed. The pointer leads into the view's
// own record, so look it up again after DestroyBanner instead of keeping it.
const AdViewState* MaxSdk::banner(const std::string& adUnitIdentifier) const {
    auto it = views_.find("banner|" + adUnitIdentifier);
    return it == views_.end() ? nullptr : &it->second->state;
}

const AdViewState* MaxSdk::mrec(const std::string& adUnitIdentifier) const {
    auto it = views_.find("mrec|" + adUnitIdentifier);
    return it == views_.end() ? nullptr : &it->second->state;
}

void MaxSdk::CreateView(bool mrec, const std::string& unit, std::string position) {
    const Format format = mrec ? Format::MediumRectangle : Format::Banner;
    // No view is made in this case, so a later ShowBanner or ShowMRec for the unit does nothing
    // until it is created again after initialisation.
    if (!initialized_) {
        AdFormatEvents& events = EventsOf(format);
        engine_.Scheduler().Post(
            [&events, unit] { events.OnAdLoadFailedEvent.Invoke(unit, NotInitialised()); });
        return;
    }
    std::shared_ptr<View>& slot = views_[(mrec ? "mrec|" : "banner|") + unit];
    if (!slot) {
        slot = std::make_shared<View>();
        slot->state.unit = unit;
        slot->state.mrec = mrec;
        slot->format = format;
    }
    // Creating a unit that exists moves it and starts a fresh load.
    slot->state.position = std::move(position);
    // Voids the reply to a request still in flight, so only the load started here can fill the
    // view.
    ++slot->generation;
    RequestView(slot);
}

void MaxSdk::RequestView(const std::shared_ptr<View>& view) {
    ++view->state.loads;
    const std::uint64_t generation = view->generation;
    AdFormatEvents& events = EventsOf(view->format);
    engine_.Service<market::AdMarket>().Request(
        market::Network::Max, view->format, view->state.unit,
        [this, &events, view, generation](const market::Creative& creative) {
            // The view may have been destroyed or created again while the market was answering.
            // Being hidden is no reason to drop the ad: it is stored, and its impression waits for
            // ShowView.
            if (view->destroyed || generation != view->generation) return;
            view->ad = creative;
            view->paid = false;
            view->state.loaded = true;
            events.OnAdLoadedEvent.Invoke(view->state.unit, InfoOf(creative));
            // The handler just called may have destroyed the view, which must then neither earn an
            // impression nor start a refresh.
            if (view->destroyed) return;
            ViewImpression(view);
            ScheduleViewRefresh(view);
        },
        [this, &events, view, generation](const market::MarketError& error) {
            if (view->destroyed || generation != view->generation) return;
            // A failed refresh leaves the ad on screen that was there.
            events.OnAdLoadFailedEvent.Invoke(view->state.unit, LoadErrorOf(error));
            if (view->destroyed) return;
            ScheduleViewRefresh(view);
        });
}

void MaxSdk::ViewImpression(const std::shared_ptr<View>& view) {
    // Called both when an ad arrives and after ShowView, in either order. Only the call that finds
    // the ad loaded, unpaid and on screen counts, which gives one impression per ad however often
    // the view is hidden and shown.
    if (!view->ad || view->paid || !view->state.shown || view->destroyed) return;
    view->paid = true;
    ++view->state.impressions;
    auto& market = engine_.Service<market::AdMarket>();
    AdFormatEvents& events = EventsOf(view->format);
    // Serves both the registered click target and the delayed click below. It reads the ad at the
    // moment of the click, because a refresh may have replaced the one that was there before.
    auto click = [this, &events, view] {
        if (view->destroyed || !view->state.shown || !view->ad) return;
        const market::Creative creative = *view->ad;
        events.OnAdClickedEvent.Invoke(view->state.unit, InfoOf(creative));
        engine_.Service<market::AdMarket>().ClickAway(creative);
    };
    if (view->clickToken == 0)
        view->clickToken = market.AddClickTarget(market::Network::Max, view->format, click);
    bool clicks = false;
    AdInfo info = InfoOf(*view->ad);
    // The callback writes to a local variable, so it has to run within this call. It only notes
    // the decision; the click itself follows two seconds after the paid event.
    info.Revenue = market.Impression(*view->ad, [&clicks] { clicks = true; });
    events.OnAdRevenuePaidEvent.Invoke(view->state.unit, info);
    if (clicks) engine_.Scheduler().PostAfter(kClickDelaySeconds, click);
}

// Each call replaces the timer before it. With a refresh of 30 seconds, a view shown at 0 arms a
// timer for 30; an ad arriving at 1 arms another for 31, and the first finds its chain number
// outdated. Without the number, both would request an ad and the requests would multiply.
void MaxSdk::ScheduleViewRefresh(const std::shared_ptr<View>& view) {
    const double every = engine_.Service<market::AdMarket>()
                             .Profile(market::Network::Max, view->format)
                             .refreshSeconds;
    if (every <= 0 || !view->state.shown) return;
    const std::uint64_t chain = ++view->refreshChain;
    engine_.Scheduler().PostAfter(every, [this, view, chain] {
        if (view->destroyed || chain != view->refreshChain || !view->state.shown) return;
        RequestView(view);
    });
}

void MaxSdk::ShowView(bool mrec, const std::string& unit) {
    auto it = views_.find((mrec ? "mrec|" : "banner|") + unit);
    if (it == views_.end()) return;
    std::shared_ptr<View> view = it->second;
    // A second show of a visible view must not restart the refresh interval.
    if (view->state.shown) return;
    view->state.shown = true;
    // The impression of an ad already loaded is told on the next frame, like
    // every other event, never inside the app's own call.
    engine_.Scheduler().Post([this, view] { ViewImpression(view); });
    ScheduleViewRefresh(view);
}

void MaxSdk::HideView(bool mrec, const std::string& unit) {
    auto it = views_.find((mrec ? "mrec|" : "banner|") + unit);
    if (it == views_.end()) return;
    View& view = *it->second;
    view.state.shown = false;
    // Hiding alone would not stop the timer if the view were shown again before it fired. Hidden
    // at 10 and shown at 20 with a refresh of 30 seconds, the view asks for a new ad at 50, not at
    // 30.
    ++view.refreshChain;
    if (view.clickToken != 0)
        engine_.Service<market::AdMarket>().RemoveClickTarget(view.clickToken);
    // Back to 0, so the next impression registers a new target. An ad already paid for does not,
    // as ViewImpression returns before that step.
    view.clickToken = 0;
}

void MaxSdk::DestroyView(bool mrec, const std::string& unit) {
    auto it = views_.find((mrec ? "mrec|" : "banner|") + unit);
    if (it == views_.end()) return;
    View& view = *it->second;
    // Set before the view leaves the map, since timers and replies may still share it and this
    // flag is how they learn to stop. Creating the unit again makes a new View that they cannot
    // reach.
    view.destroyed = true;
    if (view.clickToken != 0)
        engine_.Service<market::AdMarket>().RemoveClickTarget(view.clickToken);
    views_.erase(it);
}

}  // namespace vendors::max
