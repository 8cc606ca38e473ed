/*
 * Drives the SDK from a sample scene's controls, each handler making a call with sample arguments.
 * The dropdown sets CurrentPlaceholder, which the interstitial and both rewarded calls use as
 * their placement, while the banners use fixed ones. The ad callbacks only write a log line, so
 * results are seen in the SDK's log.
 */
#include "sdk/QV_SampleScript.h"

#include <array>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdSize.h"
#include "platform/vendors/max/BannerPosition.h"
#include "platform/vendors/max/MaxSdk.h"

using Placeholders = Tallyra::Placeholders;

// Looks the SDK up through Instance() and not sdk_, because the ad callbacks that log here are
// handed over without an object. With no SDK the text is dropped.
void QV_SampleScript::Log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

void QV_SampleScript::OnEnable() {
    if (ui::Dropdown* dropdown = placeholders_DropDown.get()) {
        // Remembers which dropdown was subscribed to, so OnDisable unsubscribes from that one even
        // if placeholders_DropDown has been pointed elsewhere since.
        listened_ = dropdown;
        dropdownToken_ =
            dropdown->onValueChanged.Subscribe([this](int) { onDropDownValueChanged(); });
    }
}

void QV_SampleScript::OnDisable() {
    if (ui::Dropdown* dropdown = listened_.get())
        dropdown->onValueChanged.Unsubscribe(dropdownToken_);
    // Cleared so that another disable without an enable between finds nothing to unsubscribe.
    listened_ = nullptr;
}

void QV_SampleScript::initAds() {
    sdk_.get()->initTallyra(vendors::admob::AdPosition::Top,
                            vendors::max::BannerPosition::TopCenter, false);
}

void QV_SampleScript::showInter() {
    sdk_.get()->ShowInterestitial(CurrentPlaceholder, "Menu", &QV_SampleScript::interAdClosed);
}

void QV_SampleScript::showBanner() {
    Tallyra* sdk = sdk_.get();
    // The placement is fixed here, and the expandable flag is the one already in the shared banner
    // state, so this button repeats the last setting.
    sdk->ShowBanner(Placeholders::LevelComplete, "GamePlay", vendors::admob::AdSize::Banner(),
                    vendors::admob::AdPosition::Top, vendors::max::BannerPosition::TopCenter,
                    sdk->banners.mBannerExpandable);
}

void QV_SampleScript::showBigBanner() {
    sdk_.get()->showBigBanner(Placeholders::LevelFailed, "Pause",
                              vendors::admob::AdPosition::BottomLeft,
                              vendors::max::AdViewPosition::BottomLeft);
}

void QV_SampleScript::hideBanner() {
    sdk_.get()->hideBanner();
}

void QV_SampleScript::hideBigBanner() {
    sdk_.get()->hideBigBanner();
}

void QV_SampleScript::changeScene() {
    gameObject().engine().Scenes().LoadScene("QV_MainMenu");
    Log("Changing Scene....");
}

void QV_SampleScript::showRewardedAd() {
    sdk_.get()->showRewardedVideoAds(CurrentPlaceholder, "Store",
                                     &QV_SampleScript::RewardedVideoSuccessCallback,
                                     &QV_SampleScript::RewardedVideoFailedCallback);
}

void QV_SampleScript::showRewardedInterestitial() {
    sdk_.get()->showRVInter(CurrentPlaceholder, "ShopScreen",
                            &QV_SampleScript::rewardedInterCompleted,
                            &QV_SampleScript::rewardedInterFailed);
}

void QV_SampleScript::backtoMainScene() {
    gameObject().engine().Scenes().LoadSceneAsync("SampleSceneForAds");
}

void QV_SampleScript::showRateUS() {
    sdk_.get()->ShowRateUsDialog(3);
    gameObject().engine().Service<vendors::max::MaxSdk>().ShowMediationDebugger();
}

// Reads the value from the dropdown itself, not from the event. A missing dropdown or an
// out-of-range value leaves the placement alone.
void QV_SampleScript::onDropDownValueChanged() {
    ui::Dropdown* dropdown = placeholders_DropDown.get();
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (dropdown && dropdown->value() >= 0 &&
        static_cast<std::size_t>(dropdown->value()) < dropdown->options.size()) {
        const std::string& text = dropdown->options[static_cast<std::size_t>(dropdown->value())];
        // Only these can be chosen; any other text keeps the placement.
        static const std::array<std::pair<const char*, Placeholders>, 8> choices{{
            {"Default", Placeholders::Default},
            {"Menu", Placeholders::Menu},
            {"Selection", Placeholders::Selection},
            {"LevelComplete", Placeholders::LevelComplete},
            {"LevelFailed", Placeholders::LevelFailed},
            {"GamePlay", Placeholders::GamePlay},
            {"AdBreak", Placeholders::AdBreak},
            {"Revive", Placeholders::Revive},
        }};
        for (const auto& [name, placement] : choices) {
            // Matches by text, not by position, so the dropdown's options can be reordered freely.
            // "Revive" selects Placeholders::Revive wherever it stands in the list.
            if (text == name) CurrentPlaceholder = placement;
        }
    }
    // Runs even when nothing matched, so the log shows the placement in force.
    Log(ToString(CurrentPlaceholder));
}

void QV_SampleScript::interAdClosed() {
    Log("InterAd has been closed.....");
}

void QV_SampleScript::RewardedVideoSuccessCallback() {
    Log("Rewarded Video Complete..User Shal be rewarded.");
}

void QV_SampleScript::RewardedVideoFailedCallback() {
    Log("Rewarded Video Failed to Show..User Shal not be rewarded.");
}

void QV_SampleScript::rewardedInterCompleted() {
    Log("Rewarded Inter Complete..User Shal be rewarded.");
}

void QV_SampleScript::rewardedInterNotCompleted() {
    Log("Rewarded Inter NOT Complete..User closed rewarded Ad before complete.");
}

void QV_SampleScript::rewardedInterFailed() {
    Log("Rewarded Inter Failed to Show.");
}
