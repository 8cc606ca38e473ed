#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "sdk/Tallyra.h"

// The game's one door to the SDK's full-screen ads: the HUD and its pickup
// offers (wired to it by the scene), the phone and the cutscenes (through the
// look-up below) ask here for interstitials and rewarded videos, and the
// request goes to the SDK unchanged; without one in the scene they ask for
// nothing. The banner, big-banner, rewarded-interstitial and logging entries
// are kept for callers that still use them; they do nothing. The requests are
// virtual so that a harness can put a facade of its own in the scene that
// decides how each ad ends.
class AddsCalling : public engine::Component {
  public:
    // The registered facade; when none is, the first one found in the loaded
    // scenes, which is then kept. nullptr when there is none.
    static AddsCalling* Instance();

    // OnAdClose may be empty.
    virtual void ShowInterestitial(Tallyra::Placeholders PlaceHolder,
                                   const std::string& SubPlaceHolder,
                                   std::function<void()> OnAdClose);
    // Msg is the sub-placement; RewardedFailed may be empty.
    virtual void ShowRewardedVideoAd(Tallyra::Placeholders PlaceHolder, const std::string& Msg,
                                     std::function<void()> RewardedComplete,
                                     std::function<void()> RewardedFailed);

    virtual void ShowBanner(const std::string& msg);
    virtual void HideBanner();
    virtual void ShowBigBanner(const std::string& Msg);
    virtual void HideBigBanner();
    virtual void ShowRewardedInterstiatial(const std::string& Msg,
                                           std::function<void()> RewardedComplete,
                                           std::function<void()> RewardedCanceled,
                                           std::function<void()> RewardedFailed);
    virtual void Log(const std::string& msg);
    virtual void ParameterizedLog(const std::string& EventName, const std::string& ParameterName,
                                  const std::string& ParameterValue);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static engine::Ref<AddsCalling> instance;
};
