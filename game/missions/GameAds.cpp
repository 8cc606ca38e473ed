/*
 * Forwards ad requests to the route when its matching function is set, otherwise to the scene's ad
 * facade. With neither, a request returns without running its callbacks, so a caller that must go
 * on asks Present first.
 */
#include "game/missions/GameAds.h"

#include <utility>

#include "game/ui/AddsCalling.h"

bool GameAds::Present() {
    // The three functions are tested separately, which is why a route sets all or none: a partial
    // one would split the requests between itself and the facade.
    if (route_.present) return route_.present();
    return AddsCalling::Instance() != nullptr;
}

void GameAds::ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                                  std::function<void()> RewardedComplete,
                                  std::function<void()> RewardedFailed) {
    if (route_.rewarded) {
        route_.rewarded(PlaceHolder, Msg, std::move(RewardedComplete), std::move(RewardedFailed));
        return;
    }
    if (AddsCalling* ads = AddsCalling::Instance()) {
        ads->ShowRewardedVideoAd(PlaceHolder, Msg, std::move(RewardedComplete),
                                 std::move(RewardedFailed));
    }
}

void GameAds::ShowInterestitial(Tallyra::Placeholders PlaceHolder,
                                const std::string& SubPlaceHolder,
                                std::function<void()> OnAdClose) {
    if (route_.interstitial) {
        route_.interstitial(PlaceHolder, SubPlaceHolder, std::move(OnAdClose));
        return;
    }
    if (AddsCalling* ads = AddsCalling::Instance()) {
        ads->ShowInterestitial(PlaceHolder, SubPlaceHolder, std::move(OnAdClose));
    }
}

void GameAds::SetRoute(Route route) {
    route_ = std::move(route);
}
