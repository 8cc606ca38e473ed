#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/vendors/admob/FullScreenAd.h"

namespace vendors::admob {

// An AdMob interstitial.
class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;

    // Answers on a later frame with an ad, or with an error and no ad.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    static void Load(engine::Engine& engine, const std::string& adUnitId, const AdRequest& request,
                     LoadCallback callback);

    InterstitialAd(engine::Engine& engine, market::Creative creative);

    void Show();
};

}  // namespace vendors::admob
