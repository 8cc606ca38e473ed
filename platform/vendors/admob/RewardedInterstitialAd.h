#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/vendors/admob/FullScreenAd.h"

namespace vendors::admob {

// An AdMob rewarded interstitial: the reward handler given to Show runs when the viewer has watched
// it to the end, before the content closes; a viewer who skips earns nothing.
class RewardedInterstitialAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const LoadAdError* error)>;

    // Answers on a later frame with an ad, or with an error and no ad.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    static void Load(engine::Engine& engine, const std::string& adUnitId, const AdRequest& request,
                     LoadCallback callback);

    RewardedInterstitialAd(engine::Engine& engine, market::Creative creative);

    void Show(std::function<void(const Reward&)> userRewardEarnedCallback);
};

}  // namespace vendors::admob
