#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdRequest.h"
#include "platform/vendors/admob/AdSize.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/market/AdMarket.h"

namespace vendors::admob {

// An AdMob banner view (a banner or a medium rectangle) anchored at a screen
// position. LoadAd asks the market for an ad; a filled view is visible
// unless hidden, and each ad it shows is one paid impression. While visible
// it reloads at the profile's refresh interval, raising loaded and paid again.
// A click opens the advertiser's page: content opened, the app loses focus,
// and when the player comes back content closed and focus again.
// Events are raised on the main thread; a destroyed view (or one that has
// gone out of scope) raises nothing more.
class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize adSize, AdPosition position);
    BannerView(engine::Engine& engine, std::string adUnitId, AdSize adSize, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    engine::Event<> OnBannerAdLoaded;
    engine::Event<const LoadAdError&> OnBannerAdLoadFailed;
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<const AdValue&> OnAdPaid;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdImpressionRecorded;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& GetAdUnitID() const { return unit_; }
    AdSize GetAdSize() const { return size_; }
    AdPosition position() const { return position_; }
    const AdRequest& request() const { return request_; }
    bool IsLoaded() const { return creative_.has_value(); }
    // Shown (not hidden) and not destroyed; whether an ad is in it is IsLoaded.
    bool IsVisible() const { return !hidden_ && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }
    // Loads asked for by the app and by the refresh, over the view's life.
    int loadCount() const { return loads_; }
    std::optional<ResponseInfo> GetResponseInfo() const;

  private:
    market::Format Format() const;
    void Request();
    void Filled(const market::Creative& creative);
    void Impression();
    void ScheduleRefresh();
    void Click();
    void StopClicks();

    engine::Engine& engine_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    AdRequest request_;
    std::optional<market::Creative> creative_;
    bool paidForCreative_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool loading_ = false;
    int loads_ = 0;
    std::uint64_t generation_ = 0;    // bumps on every LoadAd: answers to older loads are dropped
    std::uint64_t refreshChain_ = 0;  // only the latest scheduled refresh runs
    std::uint64_t clickToken_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vendors::admob
