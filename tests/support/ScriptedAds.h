#pragma once

#include <functional>
#include <string>
#include <utility>

#include "game/AddsCalling.h"
#include "sdk/Tallyra.h"

// An ad facade of the test's own, put in the scene where the game's facade
// would be: every request it gets goes to `heard` instead of the SDK, and the
// test ends each ad itself by running the callbacks it kept.
class ScriptedAds : public AddsCalling {
  public:
    struct Request {
        enum class Kind { Rewarded, Interstitial, BigBanner, HideBigBanner } kind;
        Tallyra::Placeholders placement = Tallyra::Placeholders::Default;
        std::string sub;
        std::function<void()> complete;  // an interstitial's close callback
        std::function<void()> failed;
    };

    std::function<void(Request)> heard;

    void ShowInterestitial(Tallyra::Placeholders PlaceHolder, const std::string& SubPlaceHolder,
                           std::function<void()> OnAdClose) override {
        Hear({Request::Kind::Interstitial, PlaceHolder, SubPlaceHolder, std::move(OnAdClose), {}});
    }
    void ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                             std::function<void()> RewardedComplete,
                             std::function<void()> RewardedFailed) override {
        Hear({Request::Kind::Rewarded, PlaceHolder, Msg, std::move(RewardedComplete),
              std::move(RewardedFailed)});
    }
    void ShowBigBanner(const std::string& Msg) override {
        Hear({Request::Kind::BigBanner, Tallyra::Placeholders::Default, Msg, {}, {}});
    }
    void HideBigBanner() override {
        Hear({Request::Kind::HideBigBanner, Tallyra::Placeholders::Default, "", {}, {}});
    }

  private:
    void Hear(Request request) {
        if (heard) heard(std::move(request));
    }
};
