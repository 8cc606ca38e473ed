#include "sdk/ads/MaxBanners.h"

#include <exception>

#include "platform/engine/Engine.h"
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

vendors::max::MaxSdk& Max() {
    return engine::Engine::Current().Service<vendors::max::MaxSdk>();
}

}  // namespace

MaxBanners* MaxBanners::Instance() {
    return engine::FindInstance(_Instance);
}

void MaxBanners::OnCreate() {
    engine::ClaimInstance(_Instance, this);
}

void MaxBanners::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void MaxBanners::log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

void MaxBanners::OnStart() {
    if (hooked_) return;
    hooked_ = true;
    engine::Ref<MaxBanners> self(this);
    auto& banner = Max().Banner;
    banner.OnAdLoadedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->SimpleHandleOnAdLoaded(unit, info);
        });
    banner.OnAdLoadFailedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::ErrorInfo& error) {
            if (auto* m = self.get()) m->SimpleHandleOnAdFailedToLoad(unit, error);
        });
    banner.OnAdRevenuePaidEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->OnAdRevenuePaidEventBanner(unit, info);
        });
    banner.OnAdClickedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->onBannerClicked(unit, info);
        });
    auto& mrec = Max().MRec;
    mrec.OnAdLoadedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->BigHandleOnAdLoaded(unit, info);
        });
    mrec.OnAdLoadFailedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::ErrorInfo& error) {
            if (auto* m = self.get()) m->BigHandleOnAdFailedToLoad(unit, error);
        });
    mrec.OnAdRevenuePaidEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->OnAdRevenuePaidEventBigBanner(unit, info);
        });
    mrec.OnAdClickedEvent.Subscribe(
        [self](const std::string& unit, const vendors::max::AdInfo& info) {
            if (auto* m = self.get()) m->onBigBannerClicked(unit, info);
        });
}

void MaxBanners::ShowBanner(vendors::max::BannerPosition bannerPosition, bool canBannerBeAdaptive) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bannerHideCallSent = false;
    CurrentSimpleBannerPosition = bannerPosition;
    if (!sdk->AdsSDKInitialized) {
        sdk->bannerCalledBeforeInit = true;
        log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    auto& max = Max();
    if (canBannerBeAdaptive) {
        max.CreateBanner(sdk->ApplovinBannerUnitID, bannerPosition);
        max.SetBannerExtraParameter(sdk->ApplovinBannerUnitID, "adaptive_banner", "true");
        log("Showing Adaptive Banner");
    } else {
        log("Showing Banner: Size Banner");
        max.CreateBanner(sdk->ApplovinBannerUnitID, bannerPosition);
        max.SetBannerBackgroundColor(sdk->ApplovinBannerUnitID, vendors::max::Color{0, 0, 0, 1});
    }
    max.ShowBanner(sdk->ApplovinBannerUnitID);
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logMaxAdData(Status::AdRequest, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), nullptr);
}

void MaxBanners::hideBanner() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bannerHideCallSent = true;
    sdk->bannerBeingShown = false;
    log("Hiding BannerAds");
    try {
        Max().DestroyBanner(sdk->ApplovinBannerUnitID);
    } catch (const std::exception& error) {
        log(std::string("Exception while Hiding Max Banner: ") + error.what());
    }
}

void MaxBanners::showBigBanner(vendors::max::AdViewPosition bigBannerPosition) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    if (!sdk->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logMaxAdData(Status::AdRequest, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), nullptr);
    Max().CreateMRec(sdk->ApplovinBigBannerUnitID, bigBannerPosition);
    Max().ShowMRec(sdk->ApplovinBigBannerUnitID);
}

void MaxBanners::hideBigBanner() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bigBannerHideCallSent = true;
    sdk->BigbannerBeingShown = false;
    log("Hiding BigBannerAds: ");
    Max().DestroyMRec(sdk->ApplovinBigBannerUnitID);
}

void MaxBanners::SimpleHandleOnAdLoaded(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BannerHandleAdLoaded event received Network: " + adInfo.NetworkName);
    if (sdk->bannerHideCallSent) {
        hideBanner();
        sdk->bannerHideCallSent = false;
    } else {
        sdk->bannerBeingShown = true;
    }
}

void MaxBanners::SimpleHandleOnAdFailedToLoad(const std::string&,
                                              const vendors::max::ErrorInfo& errorInfo) {
    log("BannerHandleFailedToReceiveAd event received with message: " + errorInfo.Message);
    if (Tallyra* sdk = Tallyra::Instance()) sdk->bannerBeingShown = false;
}

void MaxBanners::OnAdRevenuePaidEventBanner(const std::string&,
                                            const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (sdk && firebase && firebase->isFirebaseOkToUse()) {
        AdManagerRules::LogMaxAdImpression(adInfo);
        firebase->logMaxAdData(Status::AdPaid, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), &adInfo);
    }
    Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, Format::Banner);
}

void MaxBanners::onBannerClicked(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    sdk->isBannerClicked = true;
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logMaxAdData(Status::AdClick, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), &adInfo);
}

void MaxBanners::BigHandleOnAdLoaded(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BigBannerHandleAdLoaded event received Network: " + adInfo.NetworkName);
    if (sdk->bigBannerHideCallSent) {
        hideBigBanner();
        sdk->bigBannerHideCallSent = false;
    } else {
        sdk->BigbannerBeingShown = true;
    }
}

void MaxBanners::BigHandleOnAdFailedToLoad(const std::string&,
                                           const vendors::max::ErrorInfo& errorInfo) {
    log("BigBannerHandleFailedToReceiveAd event received with message: " + errorInfo.Message);
    if (Tallyra* sdk = Tallyra::Instance()) sdk->BigbannerBeingShown = false;
}

void MaxBanners::OnAdRevenuePaidEventBigBanner(const std::string&,
                                               const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (sdk && firebase && firebase->isFirebaseOkToUse()) {
        AdManagerRules::LogMaxAdImpression(adInfo);
        firebase->logMaxAdData(Status::AdPaid, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), &adInfo);
    }
    Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, Format::MedRect);
}

void MaxBanners::onBigBannerClicked(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    sdk->isBannerClicked = true;
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logMaxAdData(Status::AdClick, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), &adInfo);
}
