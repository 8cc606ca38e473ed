#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/vendors/admob/AdRequest.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/market/AdMarket.h"

namespace vendors::nativeads {

// The native-ads package's holder: a scene component that loads native ads
// on AdMob while its object is active, lays them out (nothing is drawn
// here), and tells the app what happened through its four events. Each ad
// it shows is one paid impression; while active it reloads at the profile's
// refresh interval. A click opens the advertiser's page, so the app loses
// focus until the player comes back. Switching the object off stops loading
// and drops answers still on their way.
class NativeAdHolder : public engine::Component {
  public:
    // Scene value: the AdMob native unit.
    std::string adUnitId;

    engine::Event<const admob::AdValue&> OnAdPaid;
    engine::Event<const admob::LoadAdError&> OnAdFailedToLoad;
    engine::Event<> OnAdLoaded;
    engine::Event<> OnAdClicked;

    bool IsLoaded() const { return creative_.has_value(); }
    int loadCount() const { return loads_; }
    int impressions() const { return impressions_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Request();
    void Filled(const market::Creative& creative);
    void ScheduleRefresh();
    void Click();

    std::optional<market::Creative> creative_;
    std::uint64_t generation_ = 0;
    std::uint64_t clickToken_ = 0;
    int loads_ = 0;
    int impressions_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vendors::nativeads
