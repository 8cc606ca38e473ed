/*
 * Runs a banner's life as a loop: a load asks the market, a fill stores the creative and records
 * its impression, and a timer asks again. LoadAd starts the loop, and a failed load re-enters it
 * at the timer. Hide breaks it and Show picks it up again. Event handlers may destroy the view, so
 * callbacks hold a weak pointer to alive_ and test it before touching members. Two counters,
 * generation_ and refreshChain_, let outdated answers and timers recognise themselves and do
 * nothing.
 */
#include "platform/vendors/admob/BannerView.h"

#include "platform/vendors/admob/AdMobNetwork.h"

namespace vendors::admob {
namespace {

// How long after an impression a viewer who clicks does so.
constexpr double kClickDelaySeconds = 2;

}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize adSize, AdPosition position)
    : BannerView(engine::Engine::Current(), std::move(adUnitId), adSize, position) {}

BannerView::BannerView(engine::Engine& engine, std::string adUnitId, AdSize adSize,
                       AdPosition position)
    : engine_(engine), unit_(std::move(adUnitId)), size_(adSize), position_(position) {
    engine_.Service<AdMobNetwork>().Note("BannerView", unit_,
                                         size_.ToString() + " " + ToString(position_));
}

BannerView::~BannerView() {
    StopClicks();
}

market::Format BannerView::Format() const {
    return size_ == AdSize::MediumRectangle() ? market::Format::MediumRectangle
                                              : market::Format::Banner;
}

std::optional<ResponseInfo> BannerView::GetResponseInfo() const {
    if (!creative_) return std::nullopt;
    return ResponseInfoOf(*creative_);
}

void BannerView::LoadAd(const AdRequest& request) {
    engine_.Service<AdMobNetwork>().Note("BannerView.LoadAd", unit_, request.ExtrasText());
    if (destroyed_) return;
    request_ = request;
    // A refresh calls Request directly and leaves generation_ alone, so only a new LoadAd makes
    // pending answers stale. With two quick LoadAd calls on a new view, the first answer carries
    // 1, finds 2 and is dropped.
    ++generation_;
    Request();
}

void BannerView::Request() {
    ++loads_;
    loading_ = true;
    const std::uint64_t generation = generation_;
    std::weak_ptr<bool> alive = alive_;
    engine_.Service<market::AdMarket>().Request(
        market::Network::AdMob, Format(), unit_,
        [this, alive, generation](const market::Creative& creative) {
            if (alive.expired() || generation != generation_) return;
            Filled(creative);
        },
        [this, alive, generation](const market::MarketError& error) {
            if (alive.expired() || generation != generation_) return;
            loading_ = false;
            OnBannerAdLoadFailed.Invoke(LoadErrorOf(error));
            // The view keeps trying at its refresh interval, as AdMob's do.
            if (!alive.expired()) ScheduleRefresh();
        });
}

void BannerView::Filled(const market::Creative& creative) {
    std::weak_ptr<bool> alive = alive_;
    loading_ = false;
    creative_ = creative;
    paidForCreative_ = false;
    OnBannerAdLoaded.Invoke();
    // A handler may have hidden or destroyed the view.
    if (alive.expired()) return;
    Impression();
    if (alive.expired()) return;
    ScheduleRefresh();
}

void BannerView::Impression() {
    // A hidden view returns before the flag is set, so an ad filled while hidden still gets its
    // impression when Show posts this call. The flag keeps one creative from paying twice.
    if (!creative_ || paidForCreative_ || !IsVisible()) return;
    paidForCreative_ = true;
    std::weak_ptr<bool> alive = alive_;
    if (clickToken_ == 0) {
        clickToken_ = engine_.Service<market::AdMarket>().AddClickTarget(market::Network::AdMob,
                                                                         Format(), [this, alive] {
                                                                             if (!alive.expired())
                                                                                 Click();
                                                                         });
    }
    bool clicks = false;
    // The lambda writes to a local, so it is valid only until this function returns.
    const double revenue =
        engine_.Service<market::AdMarket>().Impression(*creative_, [&clicks] { clicks = true; });
    // Worked out before any event is raised, because a handler that calls Destroy empties
    // creative_.
    const AdValue value = PaidValue(revenue, creative_->precision);
    OnAdImpressionRecorded.Invoke();
    if (alive.expired()) return;
    OnAdPaid.Invoke(value);
    if (alive.expired() || !clicks) return;
    engine_.Scheduler().PostAfter(kClickDelaySeconds, [this, alive] {
        if (!alive.expired()) Click();
    });
}

void BannerView::Click() {
    if (!creative_ || !IsVisible()) return;
    std::weak_ptr<bool> alive = alive_;
    // A copy, so the ad passed to ClickAway is the one that was clicked, whatever the handlers do
    // to creative_.
    const market::Creative creative = *creative_;
    OnAdClicked.Invoke();
    if (alive.expired()) return;
    OnAdFullScreenContentOpened.Invoke();
    engine_.Service<market::AdMarket>().ClickAway(creative, [this, alive] {
        if (!alive.expired()) OnAdFullScreenContentClosed.Invoke();
    });
}

void BannerView::ScheduleRefresh() {
    const double every = engine_.Service<market::AdMarket>()
                             .Profile(market::Network::AdMob, Format())
                             .refreshSeconds;
    if (every <= 0) return;
    // Outdates the timers already waiting: if chain 4 is pending and 5 is scheduled, 4 wakes, sees
    // 5 and returns.
    const std::uint64_t chain = ++refreshChain_;
    std::weak_ptr<bool> alive = alive_;
    engine_.Scheduler().PostAfter(every, [this, alive, chain] {
        if (alive.expired() || chain != refreshChain_ || destroyed_ || hidden_) return;
        Request();
    });
}

void BannerView::StopClicks() {
    if (clickToken_ == 0) return;
    // Looked up without assuming the market still exists, since the destructor also comes through
    // here.
    if (auto* market = engine_.FindService<market::AdMarket>())
        market->RemoveClickTarget(clickToken_);
    clickToken_ = 0;
}

void BannerView::Show() {
    engine_.Service<AdMobNetwork>().Note("BannerView.Show", unit_);
    if (destroyed_ || !hidden_) return;
    hidden_ = false;
    // The impression of an ad already in the view is told on the next frame,
    // like every other answer, never inside the app's own call.
    std::weak_ptr<bool> alive = alive_;
    engine_.Scheduler().Post([this, alive] {
        if (!alive.expired()) Impression();
    });
    // A load under way schedules the refresh itself when it is answered.
    if (!loading_) ScheduleRefresh();
}

void BannerView::Hide() {
    engine_.Service<AdMobNetwork>().Note("BannerView.Hide", unit_);
    if (destroyed_) return;
    hidden_ = true;
    // Makes a waiting refresh void even if Show clears hidden_ before it fires.
    ++refreshChain_;
    StopClicks();
}

void BannerView::Destroy() {
    engine_.Service<AdMobNetwork>().Note("BannerView.Destroy", unit_);
    if (destroyed_) return;
    destroyed_ = true;
    creative_.reset();
    StopClicks();
    // Expires the weak pointers the callbacks hold, which silences pending answers, timers and
    // clicks.
    alive_.reset();
}

}  // namespace vendors::admob
