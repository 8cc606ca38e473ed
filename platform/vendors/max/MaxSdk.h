#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/Reply.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/AdInfo.h"
#include "platform/vendors/max/BannerPosition.h"

namespace vendors::max {

// What MAX hands over when its initialisation ends.
struct SdkConfiguration {
    bool IsSuccessfullyInitialized = true;
    std::string CountryCode = "US";
};

// A failed load or display.
struct ErrorInfo {
    // The codes this stand-in answers with.
    static constexpr int NoFill = 204;
    static constexpr int FullscreenAdAlreadyShowing = -23;
    static constexpr int FullscreenAdNotReady = -24;
    static constexpr int AdLoadFailed = -5001;
    static constexpr int AdDisplayFailed = -4205;
    static constexpr int SdkNotInitialized = -5601;

    int Code = 0;
    std::string Message;
    // What the mediated networks said, for load failures.
    std::string AdLoadFailureInfo;
    int MediatedNetworkErrorCode = 0;
    std::string MediatedNetworkErrorMessage;
};

// What a rewarded ad grants once watched to the end.
struct Reward {
    std::string Label = "coins";
    int Amount = 1;
};

// A banner's background, each channel 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

using Reply = vendors::Reply;

// The events of one ad format. Handlers get the ad unit identifier and MAX's
// information or error; MAX raises them where it runs, and this stand-in
// raises them on the main loop, invoking every handler at once.
struct AdFormatEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    // Rewarded ads only: raised before the hidden event when the viewer has
    // watched to the end.
    engine::Event<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;

    // Handlers registered on all the events together.
    std::size_t handlerCount() const;
};

// What this stand-in holds for one banner or medium rectangle the app created.
struct AdViewState {
    std::string unit;
    bool mrec = false;
    std::string position;  // "TopCenter", ...
    std::map<std::string, std::string> extraParameters;
    std::optional<Color> backgroundColor;
    bool shown = false;   // ShowBanner/ShowMRec since the last hide
    bool loaded = false;  // an ad is in it
    int loads = 0;        // requests made for it, refreshes included
    int impressions = 0;  // paid impressions
};

// AppLovin MAX: initialisation with consent and a user id, its debuggers, the
// event lists of each format, and the ads themselves (interstitial, rewarded,
// app-open, banner, medium rectangle) served by the simulated ad market.
// Records every call in order (the history keeps the most recent calls, at
// least `historyCap`; CallCount counts over the whole run); the user id is
// kept for inspection. An initialisation answers as `initReply` says; a
// failing one still raises the initialised event, with a configuration that
// says it failed, as MAX does.
//
// Ads: a unit loads one ad at a time (a load while one is in flight is
// ignored; a load while one is held tells the loaded event again) and holds
// it until shown or expired; an expired ad is dropped and MAX loads a fresh
// one for the unit by itself. Requests before initialisation has succeeded
// fail with SdkNotInitialized. Every event is raised on the main thread from
// the stand-in's delivery and its handlers run at once, in MAX's order:
// displayed, revenue paid, clicked, reward received, hidden.
class MaxSdk : public engine::EngineService {
  public:
    explicit MaxSdk(engine::Engine& engine) : engine_(engine) {}

    // ---- initialisation
    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    void SetHasUserConsent(bool hasUserConsent);
    // Throws std::runtime_error when scripted to fail (userIdFailure).
    void SetUserId(const std::string& userId);
    // A second call while one is in flight or done is recorded and ignored.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // ---- debuggers (test mode)
    void ShowMediationDebugger();
    void SetCreativeDebuggerEnabled(bool enabled);

    // ---- format events
    AdFormatEvents AppOpen;
    AdFormatEvents Interstitial;
    AdFormatEvents Rewarded;
    AdFormatEvents Banner;
    AdFormatEvents MRec;

    // ---- full-screen ads, by ad unit
    void LoadInterstitial(const std::string& adUnitIdentifier);
    bool IsInterstitialReady(const std::string& adUnitIdentifier) const;
    void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = {},
                          const std::string& customData = {});
    void LoadRewardedAd(const std::string& adUnitIdentifier);
    bool IsRewardedAdReady(const std::string& adUnitIdentifier) const;
    void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = {},
                        const std::string& customData = {});
    void LoadAppOpenAd(const std::string& adUnitIdentifier);
    bool IsAppOpenAdReady(const std::string& adUnitIdentifier) const;
    void ShowAppOpenAd(const std::string& adUnitIdentifier, const std::string& placement = {},
                       const std::string& customData = {});

    // ---- banners and medium rectangles, by ad unit
    // Creating starts loading; the ad appears once shown. While shown it
    // refreshes at the profile's interval; each ad shown is one paid
    // impression.
    void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position);
    void SetBannerExtraParameter(const std::string& adUnitIdentifier, const std::string& key,
                                 const std::string& value);
    void SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color);
    void ShowBanner(const std::string& adUnitIdentifier);
    void HideBanner(const std::string& adUnitIdentifier);
    // Throws std::runtime_error when scripted to (destroyBannerFailure).
    void DestroyBanner(const std::string& adUnitIdentifier);
    void CreateMRec(const std::string& adUnitIdentifier, AdViewPosition position);
    void ShowMRec(const std::string& adUnitIdentifier);
    void HideMRec(const std::string& adUnitIdentifier);
    void DestroyMRec(const std::string& adUnitIdentifier);
    // Null when the app has not created it or has destroyed it.
    const AdViewState* banner(const std::string& adUnitIdentifier) const;
    const AdViewState* mrec(const std::string& adUnitIdentifier) const;

    // ---- scripting
    Reply initReply;
    // Non-empty: every DestroyBanner throws with this text.
    std::string destroyBannerFailure;
    // Non-empty: every SetUserId throws with this text.
    std::string userIdFailure;

    // ---- records
    struct Call {
        std::string
            name;  // "SetHasUserConsent", "SetUserId", "InitializeSdk", "LoadInterstitial", ...
        std::string detail;  // "True"/"False", the user id, the placement, ...
        double time = 0;     // simulated real time
        std::string unit;    // the ad unit of an ad call
    };
    const std::vector<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    // At most KeptRecords() calls are kept, dropped half of them at a time.
    std::size_t historyCap = std::max<std::size_t>(1, KeptRecords() / 2);
    // The last consent MAX was told; false until told.
    bool hasUserConsent() const { return hasUserConsent_; }
    bool consentTold() const { return consentTold_; }
    const std::string& userId() const { return userId_; }
    int mediationDebuggerShown() const { return mediationDebuggerShown_; }
    bool creativeDebuggerEnabled() const { return creativeDebuggerEnabled_; }

  private:
    struct HeldAd;
    struct View;
    void Note(std::string name, std::string detail = {}, std::string unit = {});
    void RaiseInitialized(bool success);
    AdFormatEvents& EventsOf(market::Format format);
    void Load(market::Format format, const std::string& unit);
    bool IsReady(market::Format format, const std::string& unit) const;
    void Show(market::Format format, const std::string& unit, const std::string& placement);
    void CreateView(bool mrec, const std::string& unit, std::string position);
    void ShowView(bool mrec, const std::string& unit);
    void HideView(bool mrec, const std::string& unit);
    void DestroyView(bool mrec, const std::string& unit);
    void RequestView(const std::shared_ptr<View>& view);
    void ViewImpression(const std::shared_ptr<View>& view);
    void ScheduleViewRefresh(const std::shared_ptr<View>& view);

    engine::Engine& engine_;
    std::vector<Call> calls_;
    std::map<std::string, int, std::less<>> counts_;
    std::map<std::string, std::shared_ptr<HeldAd>> held_;  // by format and unit
    std::map<std::string, std::shared_ptr<View>> views_;   // by kind and unit
    bool hasUserConsent_ = false;
    bool consentTold_ = false;
    std::string userId_;
    bool initializing_ = false;
    bool initialized_ = false;
    int mediationDebuggerShown_ = 0;
    bool creativeDebuggerEnabled_ = true;
};

}  // namespace vendors::max
