/*
 * Carries a loaded full-screen ad from creation to its single show, and translates market results
 * into AdMob's values, errors and response details. Construction starts an expiry timer when the
 * creative has a time limit. ShowAd turns down a spent or expired ad, and otherwise hands the
 * market a set of callbacks that raise the ad's events. Refusals are posted rather than raised
 * inside the call. Destroy drops alive_, and the posted work checks it through weak pointers. The
 * conversion functions here also serve BannerView.
 */
#include "platform/vendors/admob/FullScreenAd.h"

#include <cmath>

#include "platform/vendors/admob/AdMobNetwork.h"

namespace vendors::admob {
namespace {

PrecisionType PrecisionOf(market::RevenuePrecision precision) {
    switch (precision) {
        case market::RevenuePrecision::Exact:
            return PrecisionType::Precise;
        case market::RevenuePrecision::Estimated:
            return PrecisionType::Estimated;
        case market::RevenuePrecision::PublisherDefined:
            return PrecisionType::PublisherProvided;
        case market::RevenuePrecision::Undefined:
            break;
    }
    return PrecisionType::Unknown;
}

}  // namespace

AdValue PaidValue(double revenue, market::RevenuePrecision precision) {
    AdValue value;
    // Rounds to the nearest micro-unit: 0.0123456 dollars becomes 12346.
    value.Value = std::llround(revenue * 1e6);
    value.CurrencyCode = "USD";
    value.Precision = PrecisionOf(precision);
    return value;
}

LoadAdError LoadErrorOf(const market::MarketError& error) {
    // No-fill gets a fixed text, while other market errors keep their own message under the
    // general internal code.
    if (error.code == market::MarketError::kNoFill) return {AdError::NoFill, "No fill."};
    return {AdError::InternalError, error.message};
}

ResponseInfo ResponseInfoOf(const market::Creative& creative) {
    ResponseInfo info;
    info.ResponseId = creative.creativeId;
    AdapterResponseInfo adapter;
    adapter.AdSourceName = creative.source;
    adapter.AdSourceId = creative.networkPlacement;
    adapter.AdSourceInstanceId = creative.networkPlacement;
    adapter.AdSourceInstanceName = creative.source + " " + creative.networkPlacement;
    adapter.AdapterClassName = creative.source == "Google AdMob"
                                   ? "com.google.ads.mediation.admob.AdMobAdapter"
                                   : "com.google.ads.mediation." + creative.source;
    // Seconds to whole milliseconds, so 0.85 becomes 850.
    adapter.LatencyMillis = std::llround(creative.loadSeconds * 1000);
    info.MediationAdapterClassName = adapter.AdapterClassName;
    info.LoadedAdapterResponseInfo = adapter;
    info.AdapterResponses.push_back(adapter);
    return info;
}

// unit_ is copied before the creative is moved from, which holds because members initialise in
// declaration order. typeName is kept as a bare pointer, so its text must outlive the ad.
FullScreenAd::FullScreenAd(engine::Engine& engine, market::Format format, const char* typeName,
                           market::Creative creative)
    : engine_(engine),
      format_(format),
      typeName_(typeName),
      unit_(creative.unit),
      creative_(std::move(creative)),
      responseInfo_(ResponseInfoOf(creative_)) {
    // A negative expiresAt starts no timer. A time already past gives a delay of 0, not a negative
    // one.
    if (creative_.expiresAt >= 0) {
        // Counted when the held time runs out on an ad nobody showed.
        std::weak_ptr<bool> alive = alive_;
        engine_.Scheduler().PostAfter(
            std::max(0.0, creative_.expiresAt - engine_.Time().realTime()), [this, alive] {
                if (alive.expired() || shown_) return;
                NoteExpiry();
            });
    }
}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::IsExpired() const {
    return creative_.ExpiredAt(engine_.Time().realTime());
}

bool FullScreenAd::CanShowAd() const {
    return !destroyed_ && !shown_ && !IsExpired();
}

void FullScreenAd::NoteExpiry() {
    // The timer and a late ShowAd can both get here; the flag makes the market hear of one expiry
    // per ad.
    if (expiryNoted_) return;
    expiryNoted_ = true;
    engine_.Service<market::AdMarket>().NoteExpired(creative_);
}

void FullScreenAd::Destroy() {
    engine_.Service<AdMobNetwork>().Note(std::string(typeName_) + ".Destroy", unit_);
    destroyed_ = true;
    // Nothing more is raised: posted answers find the ad gone.
    alive_.reset();
}

void FullScreenAd::Fail(const AdError& error) {
    std::weak_ptr<bool> alive = alive_;
    // The error is captured by value because callers pass temporaries that are gone when the post
    // runs.
    engine_.Scheduler().Post([this, alive, error] {
        if (alive.expired()) return;
        OnAdFullScreenContentFailed.Invoke(error);
    });
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    engine_.Service<AdMobNetwork>().Note(std::string(typeName_) + ".Show", unit_);
    if (destroyed_) return;
    // Tested before expiry, so an ad that was shown and has since run out reports AdAlreadyShown.
    if (shown_) {
        Fail({AdError::AdAlreadyShown, "The ad has already been shown."});
        return;
    }
    if (IsExpired()) {
        NoteExpiry();
        Fail({AdError::AdExpired, "The ad has expired."});
        return;
    }
    // Set before Present and never cleared, even if the display fails, so another attempt needs a
    // newly loaded ad.
    shown_ = true;
    std::weak_ptr<bool> alive = alive_;
    market::Presentation p;
    p.alive = [alive] { return !alive.expired(); };
    p.onDisplayFailed = [this](const market::MarketError& e) {
        const int code = e.code == market::MarketError::kAlreadyShowing ? AdError::AnotherAdShowing
                                                                        : AdError::InternalError;
        OnAdFullScreenContentFailed.Invoke(AdError(code, e.message));
    };
    p.onDisplayed = [this, alive] {
        // Updated before the event so that a handler asking IsShowing gets the new state; closing
        // does the same.
        showing_ = true;
        OnAdFullScreenContentOpened.Invoke();
        if (!alive.expired()) OnAdImpressionRecorded.Invoke();
    };
    p.onPaid = [this](double revenue) { OnAdPaid.Invoke(PaidValue(revenue, creative_.precision)); };
    p.onClicked = [this] { OnAdClicked.Invoke(); };
    p.onRewarded = [onReward] {
        if (onReward) onReward(Reward{});
    };
    p.onClosed = [this] {
        showing_ = false;
        OnAdFullScreenContentClosed.Invoke();
    };
    engine_.Service<market::AdMarket>().Present(creative_, std::move(p));
}

void FullScreenAd::RequestFromMarket(engine::Engine& engine, market::Format format,
                                     const char* typeName, const std::string& unit,
                                     const AdRequest& request,
                                     std::function<void(const market::Creative&)> onFill,
                                     std::function<void(const LoadAdError&)> onNoFill) {
    // Recorded before the market answers, so failed loads are counted too.
    engine.Service<AdMobNetwork>().Note(std::string(typeName) + ".Load", unit,
                                        request.ExtrasText());
    engine.Service<market::AdMarket>().Request(
        market::Network::AdMob, format, unit, std::move(onFill),
        [onNoFill = std::move(onNoFill)](const market::MarketError& e) {
            if (onNoFill) onNoFill(LoadErrorOf(e));
        });
}

}  // namespace vendors::admob
