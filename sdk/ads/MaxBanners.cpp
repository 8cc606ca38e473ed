/*
 * Puts one MAX banner and one medium rectangle on screen, takes them down again, and turns the
 * events MAX raises for them into flags on sdk->banners and into Firebase and AppsFlyer records.
 * OnStart subscribes the handlers, and each handler passes its Slot to a shared function, so a
 * change to AdLoaded or AdRevenuePaid reaches both views. Show, hide and load handling meet in two
 * flags per view: one carries a hide across a pending load, the other turns true when an ad
 * arrives, not when it is asked for.
 */
#include "sdk/ads/MaxBanners.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/MethodHandler.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

engine::Ref<MaxBanners> MaxBanners::_Instance;

namespace {

using Format = FirebaseManager::AdFormats;
using Status = FirebaseManager::AdStatus;

using AdManagerRules::Max;

// What tells the banner from the medium rectangle; past showing and hiding,
// the two are handled alike.
struct Slot {
    const char* name;  // as the log lines call it
    Format format;
    // Raised by the hide method; lowered by the show method and by AdLoaded once it has acted on
    // it.
    bool BannerState::*hideCallSent;
    // OpenAdsManager reads this flag to decide which views to take down for an app-open ad and
    // bring back afterwards.
    bool BannerState::*beingShown;
    Tallyra::Placeholders BannerState::*placeholder;
    std::string BannerState::*subPlaceholder;
    void (MaxBanners::*hide)();
};

// Several members share a type, so the compiler accepts a slot that points at the other view's
// flag or placeholder. Keep all entries of one slot on the same view.
const Slot kBanner{"Banner",
                   Format::Banner,
                   &BannerState::bannerHideCallSent,
                   &BannerState::bannerBeingShown,
                   &BannerState::Placeholder_Banner,
                   &BannerState::banner_subPlaceholder,
                   &MaxBanners::hideBanner};
const Slot kBigBanner{"BigBanner",
                      Format::MedRect,
                      &BannerState::bigBannerHideCallSent,
                      &BannerState::BigbannerBeingShown,
                      &BannerState::Placeholder_BigBanner,
                      &BannerState::Bigbanner_subPlaceholder,
                      &MaxBanners::hideBigBanner};

// A view whose hide call went out while it loaded is hidden as it arrives.
void AdLoaded(MaxBanners& banners, Tallyra* sdk, const Slot& slot,
              const vendors::max::AdInfo& adInfo) {
    if (!sdk) return;
    banners.log(std::string(slot.name) +
                "HandleAdLoaded event received Network: " + adInfo.NetworkName);
    // The hide method raises this flag again, so it is lowered after the call. In the other order
    // it would stay raised, and a later load would be torn down as well.
    if (sdk->banners.*slot.hideCallSent) {
        (banners.*slot.hide)();
        sdk->banners.*slot.hideCallSent = false;
    } else {
        sdk->banners.*slot.beingShown = true;
    }
}

void AdFailedToLoad(MaxBanners& banners, Tallyra* sdk, const Slot& slot,
                    const vendors::max::ErrorInfo& errorInfo) {
    banners.log(std::string(slot.name) +
                "HandleFailedToReceiveAd event received with message: " + errorInfo.Message);
    // The hide flag is left as it is, so a hide asked for before the failure still applies to a
    // later load.
    if (sdk) sdk->banners.*slot.beingShown = false;
}

void AdRevenuePaid(Tallyra* sdk, FirebaseManager* firebase, const Slot& slot,
                   const vendors::max::AdInfo& adInfo) {
    // Firebase records depend on the SDK object and on Firebase being ready. The AppsFlyer call
    // stands outside this check, so revenue is tracked there in either case.
    if (sdk && firebase && firebase->isFirebaseOkToUse()) {
        AdManagerRules::LogMaxAdImpression(adInfo);
        firebase->logMaxAdData(Status::AdPaid, slot.format, sdk->banners.*slot.placeholder,
                               sdk->banners.*slot.subPlaceholder, &adInfo);
    }
    Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, slot.format);
}

void AdClicked(MaxBanners& banners, Tallyra* sdk, FirebaseManager* firebase, const Slot& slot,
               const vendors::max::AdInfo& adInfo) {
    if (!sdk) return;
    banners.log("BannerAd Clicked");
    // A click tends to take the user out of the app, and the return could bring up an app-open ad.
    // The pause therefore does not wait on Firebase being present.
    sdk->pauseOpenAdsTemporarily();
    sdk->banners.isBannerClicked = true;
    if (firebase)
        firebase->logMaxAdData(Status::AdClick, slot.format, sdk->banners.*slot.placeholder,
                               sdk->banners.*slot.subPlaceholder, &adInfo);
}

}  // namespace

MaxBanners* MaxBanners::Instance() {
    return engine::FindInstance(_Instance);
}

void MaxBanners::OnCreate() {
    // The first manager serves the whole run; a copy brought in by a reloaded
    // scene would answer every network event a second time.
    if (!engine::ClaimInstance(_Instance, this)) gameObject().engine().Objects().Destroy(this);
}

void MaxBanners::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void MaxBanners::log(const std::string& text) {
    if (Tallyra* sdk = sdk_.get()) sdk->log(text);
}

void MaxBanners::OnStart() {
    // A second subscription would run each handler twice per event and count the same revenue
    // twice.
    if (hooked_) return;
    hooked_ = true;
    // The banner and the medium rectangle raise the same four events.
    auto hook = [this](vendors::max::AdFormatEvents& events, auto loaded, auto failed, auto paid,
                       auto clicked) {
        // The handlers come in as separate auto parameters because the failure handler takes an
        // ErrorInfo while the other three take an AdInfo.
        engine::SubscribeMethod(events.OnAdLoadedEvent, this, loaded);
        engine::SubscribeMethod(events.OnAdLoadFailedEvent, this, failed);
        engine::SubscribeMethod(events.OnAdRevenuePaidEvent, this, paid);
        engine::SubscribeMethod(events.OnAdClickedEvent, this, clicked);
    };
    hook(Max().Banner, &MaxBanners::SimpleHandleOnAdLoaded,
         &MaxBanners::SimpleHandleOnAdFailedToLoad, &MaxBanners::OnAdRevenuePaidEventBanner,
         &MaxBanners::onBannerClicked);
    hook(Max().MRec, &MaxBanners::BigHandleOnAdLoaded, &MaxBanners::BigHandleOnAdFailedToLoad,
         &MaxBanners::OnAdRevenuePaidEventBigBanner, &MaxBanners::onBigBannerClicked);
}

void MaxBanners::ShowBanner(vendors::max::BannerPosition bannerPosition, bool canBannerBeAdaptive) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Cancels an earlier hide. Left raised, it would make AdLoaded destroy the very banner this
    // call asks for.
    sdk->banners.bannerHideCallSent = false;
    // Stored ahead of the initialisation check, so the position is kept even when the call comes
    // too early. OpenAdsManager also reads it to put the banner back where it was.
    CurrentSimpleBannerPosition = bannerPosition;
    if (!sdk->session.AdsSDKInitialized) {
        sdk->banners.bannerCalledBeforeInit = true;
        log(" Calling Show Banner SDK is not Initialized. Make sure you have "
            "called init funtion.");
        return;
    }
    auto& max = Max();
    if (canBannerBeAdaptive) {
        max.CreateBanner(sdk->keys.ApplovinBannerUnitID, bannerPosition);
        max.SetBannerExtraParameter(sdk->keys.ApplovinBannerUnitID, "adaptive_banner", "true");
        log("Showing Adaptive Banner");
    } else {
        log("Showing Banner: Size Banner");
        max.CreateBanner(sdk->keys.ApplovinBannerUnitID, bannerPosition);
        max.SetBannerBackgroundColor(sdk->keys.ApplovinBannerUnitID,
                                     vendors::max::Color{0, 0, 0, 1});
    }
    max.ShowBanner(sdk->keys.ApplovinBannerUnitID);
    // No ad has been delivered at request time, so there is no AdInfo to pass.
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logMaxAdData(Status::AdRequest, Format::Banner, sdk->banners.Placeholder_Banner,
                               sdk->banners.banner_subPlaceholder, nullptr);
}

void MaxBanners::hideBanner() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Both flags change before MAX is called, so they hold even if the destroy call throws. The
    // raised hide flag catches a load event that is still on its way.
    sdk->banners.bannerHideCallSent = true;
    sdk->banners.bannerBeingShown = false;
    log("Hiding BannerAds");
    try {
        // The view is destroyed, not just made invisible, so the next show has to create it again.
        // Catching here also lets AdLoaded go on and lower the hide flag.
        Max().DestroyBanner(sdk->keys.ApplovinBannerUnitID);
    } catch (const std::exception& error) {
        log(std::string("Exception while Hiding Max Banner: ") + error.what());
    }
}

void MaxBanners::showBigBanner(vendors::max::AdViewPosition bigBannerPosition) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->banners.bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    // Returning here, before the Firebase call, means a refused rectangle leaves no AdRequest
    // record. The position and the lowered hide flag stay in place.
    if (!sdk->session.AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logMaxAdData(Status::AdRequest, Format::MedRect,
                               sdk->banners.Placeholder_BigBanner,
                               sdk->banners.Bigbanner_subPlaceholder, nullptr);
    Max().CreateMRec(sdk->keys.ApplovinBigBannerUnitID, bigBannerPosition);
    Max().ShowMRec(sdk->keys.ApplovinBigBannerUnitID);
}

void MaxBanners::hideBigBanner() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Same order as in hideBanner: flags first, then the network call.
    sdk->banners.bigBannerHideCallSent = true;
    sdk->banners.BigbannerBeingShown = false;
    log("Hiding BigBannerAds: ");
    Max().DestroyMRec(sdk->keys.ApplovinBigBannerUnitID);
}

// The ad unit id is ignored in these handlers: MAX raises banner and rectangle events through
// separate event sets, so the subscription already tells which slot is meant.
void MaxBanners::SimpleHandleOnAdLoaded(const std::string&, const vendors::max::AdInfo& adInfo) {
    AdLoaded(*this, sdk_.get(), kBanner, adInfo);
}

void MaxBanners::SimpleHandleOnAdFailedToLoad(const std::string&,
                                              const vendors::max::ErrorInfo& errorInfo) {
    AdFailedToLoad(*this, sdk_.get(), kBanner, errorInfo);
}

void MaxBanners::OnAdRevenuePaidEventBanner(const std::string&,
                                            const vendors::max::AdInfo& adInfo) {
    AdRevenuePaid(sdk_.get(), firebase_.get(), kBanner, adInfo);
}

void MaxBanners::onBannerClicked(const std::string&, const vendors::max::AdInfo& adInfo) {
    AdClicked(*this, sdk_.get(), firebase_.get(), kBanner, adInfo);
}

void MaxBanners::BigHandleOnAdLoaded(const std::string&, const vendors::max::AdInfo& adInfo) {
    AdLoaded(*this, sdk_.get(), kBigBanner, adInfo);
}

void MaxBanners::BigHandleOnAdFailedToLoad(const std::string&,
                                           const vendors::max::ErrorInfo& errorInfo) {
    AdFailedToLoad(*this, sdk_.get(), kBigBanner, errorInfo);
}

void MaxBanners::OnAdRevenuePaidEventBigBanner(const std::string&,
                                               const vendors::max::AdInfo& adInfo) {
    AdRevenuePaid(sdk_.get(), firebase_.get(), kBigBanner, adInfo);
}

void MaxBanners::onBigBannerClicked(const std::string&, const vendors::max::AdInfo& adInfo) {
    AdClicked(*this, sdk_.get(), firebase_.get(), kBigBanner, adInfo);
}
