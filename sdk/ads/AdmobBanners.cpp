#include "sdk/ads/AdmobBanners.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/vendors/admob/BannerView.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

engine::Ref<AdmobBanners> AdmobBanners::_Instance;

namespace {

using Format = FirebaseManager::AdFormats;
using Status = FirebaseManager::AdStatus;
using vendors::admob::AdPosition;

// "top" or "bottom" by the edge the banner sits on; none in the middle.
const char* CollapsibleEdge(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
        case AdPosition::TopLeft:
        case AdPosition::TopRight:
            return "top";
        case AdPosition::Bottom:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
            return "bottom";
        case AdPosition::Center:
            return nullptr;
    }
    return nullptr;
}

std::string Dollars(const vendors::admob::AdValue& value) {
    return engine::ToText(static_cast<float>(value.Value) / 1000000.0f);
}

}  // namespace

AdmobBanners* AdmobBanners::Instance() {
    return engine::FindInstance(_Instance);
}

void AdmobBanners::OnCreate() {
    engine::ClaimInstance(_Instance, this);
}

void AdmobBanners::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void AdmobBanners::log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

void AdmobBanners::ShowBanner(vendors::admob::AdSize adSize, AdPosition bannerPosition,
                              bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bannerHideCallSent = false;
    CurrentSimpleBannerSize = adSize;
    CurrentSimpleBannerPosition = bannerPosition;
    if (CanBannerBeAdaptive) {
        // Anchored adaptive at the full width of the screen as it is held now.
        CurrentSimpleBannerSize =
            vendors::admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                vendors::admob::AdSize::FullWidth);
        log("Showing Adaptive Banner");
    } else {
        log("Showing Custom Size Banner");
    }
    if (SimplebannerView) {
        // Its handlers go with it: a destroyed view raises nothing more.
        SimplebannerView->Destroy();
        SimplebannerView.reset();
    }
    SimplebannerView = std::make_shared<vendors::admob::BannerView>(
        gameObject().engine(), sdk->AdmobBannerID, CurrentSimpleBannerSize,
        CurrentSimpleBannerPosition);
    SimpleBannerRequest = std::make_shared<vendors::admob::AdRequest>();
    if (CanBannerBeCollapseAble && AreExpandableBanner) {
        log("Banners are Collapseable");
        if (const char* edge = CollapsibleEdge(CurrentSimpleBannerPosition))
            SimpleBannerRequest->AddExtra("collapsible", edge);
    }
    engine::Ref<AdmobBanners> self(this);
    const vendors::admob::BannerView* view = SimplebannerView.get();
    SimplebannerView->OnBannerAdLoaded.Subscribe([self, view] {
        if (auto* m = self.get()) m->SimpleHandleOnAdLoaded(view);
    });
    SimplebannerView->OnBannerAdLoadFailed.Subscribe(
        [self](const vendors::admob::LoadAdError& error) {
            if (auto* m = self.get()) m->SimpleHandleOnAdFailedToLoad(error);
        });
    SimplebannerView->OnAdFullScreenContentOpened.Subscribe([self] {
        if (auto* m = self.get()) m->SimpleHandleOnAdOpened();
    });
    SimplebannerView->OnAdFullScreenContentClosed.Subscribe([self] {
        if (auto* m = self.get()) m->SimpleHandleOnAdClosed();
    });
    SimplebannerView->OnAdPaid.Subscribe([self](const vendors::admob::AdValue& value) {
        if (auto* m = self.get()) m->onBannerAdPaid(value);
    });
    SimplebannerView->LoadAd(*SimpleBannerRequest);
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdRequest, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), nullptr);
}

void AdmobBanners::hideBanner() {
    Tallyra* sdk = Tallyra::Instance();
    if (sdk) {
        sdk->bannerHideCallSent = true;
        sdk->bannerBeingShown = false;
    }
    if (!SimplebannerView) return;
    SimplebannerView->Destroy();
    SimplebannerView.reset();
    log("Hiding BannerAds");
}

void AdmobBanners::showBigBanner(AdPosition bigBannerPosition) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    if (BigBannerView) {
        BigBannerView->Destroy();
        BigBannerView.reset();
    }
    BigBannerView = std::make_shared<vendors::admob::BannerView>(
        gameObject().engine(), sdk->AdmobBigBannerID, vendors::admob::AdSize::MediumRectangle(),
        CurrentBigBannerPosition);
    BigBannerRequest = std::make_shared<vendors::admob::AdRequest>();
    engine::Ref<AdmobBanners> self(this);
    const vendors::admob::BannerView* view = BigBannerView.get();
    BigBannerView->OnBannerAdLoaded.Subscribe([self, view] {
        if (auto* m = self.get()) m->BigHandleOnAdLoaded(view);
    });
    BigBannerView->OnBannerAdLoadFailed.Subscribe([self](const vendors::admob::LoadAdError& error) {
        if (auto* m = self.get()) m->BigHandleOnAdFailedToLoad(error);
    });
    BigBannerView->OnAdFullScreenContentOpened.Subscribe([self] {
        if (auto* m = self.get()) m->BigHandleOnAdOpened();
    });
    BigBannerView->OnAdFullScreenContentClosed.Subscribe([self] {
        if (auto* m = self.get()) m->BigHandleOnAdClosed();
    });
    BigBannerView->OnAdPaid.Subscribe([self](const vendors::admob::AdValue& value) {
        if (auto* m = self.get()) m->onBigBannerAdPaid(value);
    });
    BigBannerView->LoadAd(*BigBannerRequest);
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdRequest, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), nullptr);
}

void AdmobBanners::hideBigBanner() {
    Tallyra* sdk = Tallyra::Instance();
    if (sdk) {
        sdk->bigBannerHideCallSent = true;
        sdk->BigbannerBeingShown = false;
    }
    if (!BigBannerView) return;
    BigBannerView->Destroy();
    BigBannerView.reset();
    log("Hiding BigBannerAds: ");
}

// ---- banner events

void AdmobBanners::SimpleHandleOnAdLoaded(const vendors::admob::BannerView* /*view*/) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    if (sdk->bannerHideCallSent) {
        hideBanner();
        sdk->bannerHideCallSent = false;
    } else {
        sdk->bannerBeingShown = true;
    }
}

void AdmobBanners::SimpleHandleOnAdFailedToLoad(const vendors::admob::AdError& error) {
    log("BannerHandleFailedToReceiveAd event received with message: " + error.GetMessage());
}

void AdmobBanners::SimpleHandleOnAdOpened() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    sdk->isBannerClicked = true;
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdClick, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), nullptr);
}

void AdmobBanners::SimpleHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}

void AdmobBanners::onBannerAdPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("onBannerAdPaid " + Dollars(value) + " " + value.CurrencyCode);
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::Banner);
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdPaid, Format::Banner, sdk->Placeholder_Banner,
                               sdk->banner_subPlaceholder(), &value);
    log("BannerHandleAdLoaded event received Network: QZ");
}

// ---- medium-rectangle events

void AdmobBanners::BigHandleOnAdLoaded(const vendors::admob::BannerView* /*view*/) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BigBannerHandleAdLoaded event received Network: QZ");
    if (sdk->bigBannerHideCallSent) {
        hideBigBanner();
        sdk->bigBannerHideCallSent = false;
    } else {
        sdk->BigbannerBeingShown = true;
    }
}

void AdmobBanners::BigHandleOnAdFailedToLoad(const vendors::admob::AdError& error) {
    log("BigBannerHandleFailedToReceiveAd event received with message: " + error.GetMessage());
}

void AdmobBanners::BigHandleOnAdOpened() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    log("BigBannerHandleAdOpened event received");
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    sdk->isBannerClicked = true;
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdClick, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), nullptr);
}

void AdmobBanners::BigHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}

void AdmobBanners::onBigBannerAdPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::MedRect);
    log("onBigBannerAdPaid " + Dollars(value) + " " + value.CurrencyCode);
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->logAdmobData(Status::AdPaid, Format::MedRect, sdk->Placeholder_BigBanner,
                               sdk->Bigbanner_subPlaceholder(), &value);
}
