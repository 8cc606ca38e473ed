#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/admob/AdRequest.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/market/AdMarket.h"

namespace vendors::admob {

// The ad side of the Google mobile ads SDK as the app sees it from outside:
// every call the app made on an ad, a banner view or a load, in order. The
// history keeps the most recent calls only (at least `historyCap`), so a long
// run's memory stays flat; CallCount counts over the whole run.
class AdMobNetwork : public engine::EngineService {
  public:
    explicit AdMobNetwork(engine::Engine& engine) : engine_(engine) {}

    struct Call {
        std::string name;    // "InterstitialAd.Load", "BannerView.LoadAd", "RewardedAd.Show", ...
        std::string unit;    // the ad unit
        std::string detail;  // extras, size and position, ...
        double time = 0;     // simulated real time
    };
    const std::vector<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    // At most KeptRecords() calls are kept, dropped half of them at a time.
    std::size_t historyCap = std::max<std::size_t>(1, KeptRecords() / 2);

    // Used by the ads and banner views.
    void Note(std::string name, std::string unit, std::string detail = {});

  private:
    engine::Engine& engine_;
    std::vector<Call> calls_;
    std::map<std::string, int, std::less<>> counts_;
};

// What a market answer looks like on AdMob: a paid value in micro-units of US
// dollars, the error of a failed load, the response information of a filled one.
AdValue PaidValue(double revenue, market::RevenuePrecision precision);
LoadAdError LoadErrorOf(const market::MarketError& error);
ResponseInfo ResponseInfoOf(const market::Creative& creative);

}  // namespace vendors::admob
