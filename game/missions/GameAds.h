#pragma once

#include <functional>
#include <string>

#include "sdk/Tallyra.h"

// How the missions, the cutscenes, the phone and the pickup offers reach the
// full-screen ads: through the game's ad facade when the scene has one. One
// place, so every caller takes the same path when the facade is missing.
struct GameAds {
    // Whether an ad facade is there to ask.
    static bool Present();
    // RewardedFailed may be empty; both do nothing without a facade.
    static void ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                                    std::function<void()> RewardedComplete,
                                    std::function<void()> RewardedFailed);
    static void ShowInterestitial(Tallyra::Placeholders PlaceHolder,
                                  const std::string& SubPlaceHolder,
                                  std::function<void()> OnAdClose);

    // Where the requests go instead of the facade, for a harness that decides
    // itself how each ad ends; all three set, or none (back to the facade).
    struct Route {
        std::function<bool()> present;
        std::function<void(Tallyra::Placeholders, const std::string&, std::function<void()>,
                           std::function<void()>)>
            rewarded;
        std::function<void(Tallyra::Placeholders, const std::string&, std::function<void()>)>
            interstitial;
    };
    static void SetRoute(Route route);

  private:
    static inline Route route_;
};
