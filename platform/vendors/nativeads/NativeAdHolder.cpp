/*
 * Runs a cycle of request, fill, paid impression and timed refresh against the ad market, starting
 * when the component is enabled. Each deferred step carries a weak reference to alive_ and the
 * generation_ it began under, and gives up when the holder is gone or the number has moved on. App
 * handlers run in the middle of these steps and may disable or destroy the holder, so members are
 * read again only after a check.
 */
#include "platform/vendors/nativeads/NativeAdHolder.h"

#include "platform/engine/Engine.h"
#include "platform/vendors/admob/AdMobNetwork.h"

namespace vendors::nativeads {
namespace {

constexpr double kClickDelaySeconds = 2;

}  // namespace

void NativeAdHolder::OnEnable() {
    // The first request goes out on the next frame, so a holder its scene
    // switches off as it starts asks for nothing.
    std::weak_ptr<bool> alive = alive_;
    // Switched off and on within one frame, the holder posts twice, under generations 0 and 1;
    // only the second matches and requests.
    const std::uint64_t generation = generation_;
    engine::Engine::Current().Scheduler().Post([this, alive, generation] {
        if (!alive.expired() && generation == generation_) Request();
    });
}

void NativeAdHolder::OnDisable() {
    // Answers still on their way and a refresh that is due belong to the
    // holder's last activation; they are dropped.
    ++generation_;
    // With no creative held, IsLoaded() turns false and Click() returns early.
    creative_.reset();
    if (clickToken_ != 0) {
        if (auto* market = engine::Engine::Current().FindService<market::AdMarket>())
            market->RemoveClickTarget(clickToken_);
        clickToken_ = 0;
    }
}

void NativeAdHolder::Request() {
    engine::Engine& engine = engine::Engine::Current();
    engine.Service<admob::AdMobNetwork>().Note("NativeAd.Load", adUnitId);
    ++loads_;
    const std::uint64_t generation = generation_;
    std::weak_ptr<bool> alive = alive_;
    engine.Service<market::AdMarket>().Request(
        market::Network::AdMob, market::Format::Native, adUnitId,
        [this, alive, generation](const market::Creative& creative) {
            // alive is tested first, because reading generation_ through a destroyed holder would
            // be invalid.
            if (alive.expired() || generation != generation_) return;
            Filled(creative);
        },
        [this, alive, generation](const market::MarketError& error) {
            if (alive.expired() || generation != generation_) return;
            OnAdFailedToLoad.Invoke(admob::LoadErrorOf(error));
            if (!alive.expired()) ScheduleRefresh();
        });
}

void NativeAdHolder::Filled(const market::Creative& creative) {
    engine::Engine& engine = engine::Engine::Current();
    auto& market = engine.Service<market::AdMarket>();
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t generation = generation_;
    // Stored before the event, so a handler of OnAdLoaded already sees IsLoaded() as true.
    creative_ = creative;
    OnAdLoaded.Invoke();
    if (alive.expired() || generation != generation_) return;
    // Zero means no target is registered; one registration serves all refreshes until OnDisable
    // removes it.
    if (clickToken_ == 0) {
        clickToken_ =
            market.AddClickTarget(market::Network::AdMob, market::Format::Native, [this, alive] {
                if (!alive.expired()) Click();
            });
    }
    bool clicks = false;
    const double revenue = market.Impression(creative, [&clicks] { clicks = true; });
    ++impressions_;
    OnAdPaid.Invoke(admob::PaidValue(revenue, creative.precision));
    if (alive.expired() || generation != generation_) return;
    if (clicks) {
        engine.Scheduler().PostAfter(kClickDelaySeconds, [this, alive, generation] {
            if (!alive.expired() && generation == generation_) Click();
        });
    }
    ScheduleRefresh();
}

void NativeAdHolder::ScheduleRefresh() {
    engine::Engine& engine = engine::Engine::Current();
    const double every = engine.Service<market::AdMarket>()
                             .Profile(market::Network::AdMob, market::Format::Native)
                             .refreshSeconds;
    // Without a positive interval no timer is set, and the current ad stays.
    if (every <= 0) return;
    std::weak_ptr<bool> alive = alive_;
    // Taking a new number retires any earlier timer: if this one takes 5 and OnDisable moves on to
    // 6, it fires without requesting.
    const std::uint64_t generation = ++generation_;
    engine.Scheduler().PostAfter(every, [this, alive, generation] {
        if (alive.expired() || generation != generation_) return;
        Request();
    });
}

void NativeAdHolder::Click() {
    if (!creative_) return;
    std::weak_ptr<bool> alive = alive_;
    // Copied because a handler that disables the holder resets creative_, while ClickAway still
    // needs the ad.
    const market::Creative creative = *creative_;
    OnAdClicked.Invoke();
    if (alive.expired()) return;
    engine::Engine::Current().Service<market::AdMarket>().ClickAway(creative);
}

}  // namespace vendors::nativeads
