#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "sdk/Tallyra.h"

// The SDK's demonstration: one button per public call, in the order a game
// makes them (initialise first, then show and hide ads with a placement and
// a free sub-placement), and a dropdown that picks the placement of the
// full-screen requests.
class QV_SampleScript : public engine::Component {
  public:
    engine::Ref<ui::Text> logText;  // written by nothing
    engine::Ref<ui::Dropdown> placeholders_DropDown;

    void initAds();
    void showInter();
    void showBanner();
    void showBigBanner();
    void hideBanner();
    void hideBigBanner();
    void changeScene();
    void showRewardedAd();
    void showRewardedInterestitial();
    void backtoMainScene();
    void showRateUS();
    void onDropDownValueChanged();

    // Static: an ad may close after the scene that asked for it is gone.
    static void interAdClosed();
    static void RewardedVideoSuccessCallback();
    static void RewardedVideoFailedCallback();
    static void rewardedInterCompleted();
    static void rewardedInterNotCompleted();
    static void rewardedInterFailed();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    static void Log(const std::string& text);
    Tallyra::Placeholders CurrentPlaceholder = Tallyra::Placeholders::Default;
    std::uint64_t dropdownToken_ = 0;
    engine::Ref<ui::Dropdown> listened_;
};
