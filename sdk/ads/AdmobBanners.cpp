/*
 * Shows, replaces and hides the two AdMob views and turns their events into flags, log lines and
 * revenue or click reports. Each show call runs in a fixed order: drop the old view, build a new
 * one and a fresh request, hook the handlers, load, then report the request to Firebase. What
 * happens later arrives through the hooked handlers, which write to the SDK object's banner flags.
 * The banner and the medium rectangle follow the same path, with their own view, request, hide
 * flag and placeholders.
 */
#include "sdk/ads/AdmobBanners.h"

#include "platform/engine/Engine.h"
#include "platform/engine/MethodHandler.h"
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
    // No default case, so the compiler can warn when a new position is added. TopLeft gives "top",
    // while Center gives null and the caller then adds no extra, requesting an ordinary banner.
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
    // Reached only by a value outside the listed positions; it is treated like Center.
    return nullptr;
}

// AdMob states a payment in millionths of the currency unit, so a Value of 2500 becomes 0.0025.
// The result serves the log text only; the trackers receive the unscaled AdValue.
std::string Dollars(const vendors::admob::AdValue& value) {
    return engine::ToText(static_cast<float>(value.Value) / 1000000.0f);
}

using vendors::admob::BannerView;

// The old view goes, and its handlers with it: a destroyed view raises
// nothing more.
void ReplaceView(std::shared_ptr<BannerView>& view, engine::Engine& engine,
                 const std::string& adUnitId, vendors::admob::AdSize size, AdPosition position) {
    if (view) {
        view->Destroy();
        view.reset();
    }
    // The new view has no handlers yet, so the caller must hook it before loading.
    view = std::make_shared<BannerView>(engine, adUnitId, size, position);
}

// The five handlers of one view, the banner's or the medium rectangle's.
struct ViewHandlers {
    void (AdmobBanners::*loaded)(const BannerView*);
    void (AdmobBanners::*failedToLoad)(const vendors::admob::AdError&);
    void (AdmobBanners::*opened)();
    void (AdmobBanners::*closed)();
    void (AdmobBanners::*paid)(const vendors::admob::AdValue&);
};

// The loaded event goes through a lambda because its handler also takes the view that raised it,
// which the event itself does not pass. The handler set is captured by copy, since callers pass a
// temporary that is gone once this returns. The owner is held through a Ref and looked up on each
// event, so a load that ends after the manager is gone does nothing.
void HookView(BannerView& view, AdmobBanners* owner, const ViewHandlers& on) {
    engine::Ref<AdmobBanners> self(owner);
    const BannerView* raiser = &view;
    view.OnBannerAdLoaded.Subscribe([self, raiser, on] {
        if (auto* m = self.get()) (m->*on.loaded)(raiser);
    });
    engine::SubscribeMethod(view.OnBannerAdLoadFailed, owner, on.failedToLoad);
    engine::SubscribeMethod(view.OnAdFullScreenContentOpened, owner, on.opened);
    engine::SubscribeMethod(view.OnAdFullScreenContentClosed, owner, on.closed);
    engine::SubscribeMethod(view.OnAdPaid, owner, on.paid);
}

}  // namespace

AdmobBanners* AdmobBanners::Instance() {
    return engine::FindInstance(_Instance);
}

void AdmobBanners::OnCreate() {
    // The first manager serves the whole run; a copy brought in by a reloaded
    // scene would answer every network event a second time.
    if (!engine::ClaimInstance(_Instance, this)) gameObject().engine().Objects().Destroy(this);
}

void AdmobBanners::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

// Without an SDK object the text is dropped.
void AdmobBanners::log(const std::string& text) {
    if (Tallyra* sdk = sdk_.get()) sdk->log(text);
}

void AdmobBanners::ShowBanner(vendors::admob::AdSize adSize, AdPosition bannerPosition,
                              bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Cleared before the load starts, so a hide meant for an earlier banner does not take this one
    // down when it loads.
    sdk->banners.bannerHideCallSent = false;
    CurrentSimpleBannerSize = adSize;
    CurrentSimpleBannerPosition = bannerPosition;
    // An adaptive banner overrides the size the caller passed; adSize counts only when this flag
    // is false.
    if (CanBannerBeAdaptive) {
        // Anchored adaptive at the full width of the screen as it is held now.
        CurrentSimpleBannerSize =
            vendors::admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                vendors::admob::AdSize::FullWidth);
        log("Showing Adaptive Banner");
    } else {
        log("Showing Custom Size Banner");
    }
    ReplaceView(SimplebannerView, gameObject().engine(), sdk->keys.AdmobBannerID,
                CurrentSimpleBannerSize, CurrentSimpleBannerPosition);
    // A new request for each call, so a "collapsible" extra from an earlier banner does not carry
    // over.
    SimpleBannerRequest = std::make_shared<vendors::admob::AdRequest>();
    // Both must agree: the caller's wish for this banner and the configuration's switch.
    if (CanBannerBeCollapseAble && AreExpandableBanner) {
        log("Banners are Collapseable");
        if (const char* edge = CollapsibleEdge(CurrentSimpleBannerPosition))
            SimpleBannerRequest->AddExtra("collapsible", edge);
    }
    HookView(*SimplebannerView, this,
             {&AdmobBanners::SimpleHandleOnAdLoaded, &AdmobBanners::SimpleHandleOnAdFailedToLoad,
              &AdmobBanners::SimpleHandleOnAdOpened, &AdmobBanners::SimpleHandleOnAdClosed,
              &AdmobBanners::onBannerAdPaid});
    // Loading comes after hooking, so no event of this load can be missed.
    SimplebannerView->LoadAd(*SimpleBannerRequest);
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdRequest, Format::Banner, sdk->banners.Placeholder_Banner,
                               sdk->banners.banner_subPlaceholder, nullptr);
}

void AdmobBanners::hideBanner() {
    Tallyra* sdk = sdk_.get();
    if (sdk) {
        // The flags are written before the view is checked, so a hide request is recorded even
        // when this manager has no banner of its own.
        sdk->banners.bannerHideCallSent = true;
        sdk->banners.bannerBeingShown = false;
    }
    if (!SimplebannerView) return;
    // Destroy comes before the reset, because releasing the pointer alone is not the documented
    // way to take a banner off the screen.
    SimplebannerView->Destroy();
    SimplebannerView.reset();
    log("Hiding BannerAds");
}

void AdmobBanners::showBigBanner(AdPosition bigBannerPosition) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->banners.bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    // The size is fixed here, so unlike the banner there is no adaptive or collapsible choice.
    ReplaceView(BigBannerView, gameObject().engine(), sdk->keys.AdmobBigBannerID,
                vendors::admob::AdSize::MediumRectangle(), CurrentBigBannerPosition);
    BigBannerRequest = std::make_shared<vendors::admob::AdRequest>();
    HookView(*BigBannerView, this,
             {&AdmobBanners::BigHandleOnAdLoaded, &AdmobBanners::BigHandleOnAdFailedToLoad,
              &AdmobBanners::BigHandleOnAdOpened, &AdmobBanners::BigHandleOnAdClosed,
              &AdmobBanners::onBigBannerAdPaid});
    BigBannerView->LoadAd(*BigBannerRequest);
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdRequest, Format::MedRect,
                               sdk->banners.Placeholder_BigBanner,
                               sdk->banners.Bigbanner_subPlaceholder, nullptr);
}

void AdmobBanners::hideBigBanner() {
    Tallyra* sdk = sdk_.get();
    if (sdk) {
        sdk->banners.bigBannerHideCallSent = true;
        sdk->banners.BigbannerBeingShown = false;
    }
    if (!BigBannerView) return;
    BigBannerView->Destroy();
    BigBannerView.reset();
    log("Hiding BigBannerAds: ");
}

// ---- banner events

void AdmobBanners::SimpleHandleOnAdLoaded(const vendors::admob::BannerView* /*view*/) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (sdk->banners.bannerHideCallSent) {
        hideBanner();
        // Must follow hideBanner, which raises this same flag again. In the other order the flag
        // would stay true after the hide was carried out.
        sdk->banners.bannerHideCallSent = false;
    } else {
        sdk->banners.bannerBeingShown = true;
    }
}

// Only logs: no retry is started here and the shown flag keeps its value.
void AdmobBanners::SimpleHandleOnAdFailedToLoad(const vendors::admob::AdError& error) {
    log("BannerHandleFailedToReceiveAd event received with message: " + error.GetMessage());
}

// An opened ad is counted as a click. The click carries no payment, hence the null value, and
// nothing in this class lowers isBannerClicked again.
void AdmobBanners::SimpleHandleOnAdOpened() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    sdk->banners.isBannerClicked = true;
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdClick, Format::Banner, sdk->banners.Placeholder_Banner,
                               sdk->banners.banner_subPlaceholder, nullptr);
}

void AdmobBanners::SimpleHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}

// AppsFlyer and Firebase both get the same unscaled value. Firebase is optional here, but without
// the SDK object neither report is made.
void AdmobBanners::onBannerAdPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    log("onBannerAdPaid " + Dollars(value) + " " + value.CurrencyCode);
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::Banner);
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdPaid, Format::Banner, sdk->banners.Placeholder_Banner,
                               sdk->banners.banner_subPlaceholder, &value);
    log("BannerHandleAdLoaded event received Network: QZ");
}

// ---- medium-rectangle events

void AdmobBanners::BigHandleOnAdLoaded(const vendors::admob::BannerView* /*view*/) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    log("BigBannerHandleAdLoaded event received Network: QZ");
    if (sdk->banners.bigBannerHideCallSent) {
        hideBigBanner();
        // As with the banner, cleared only after hideBigBanner has set it.
        sdk->banners.bigBannerHideCallSent = false;
    } else {
        sdk->banners.BigbannerBeingShown = true;
    }
}

void AdmobBanners::BigHandleOnAdFailedToLoad(const vendors::admob::AdError& error) {
    log("BigBannerHandleFailedToReceiveAd event received with message: " + error.GetMessage());
}

void AdmobBanners::BigHandleOnAdOpened() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    log("BigBannerHandleAdOpened event received");
    log("BannerAd Clicked");
    sdk->pauseOpenAdsTemporarily();
    // The same flag the banner raises, so it does not tell which of the two views was clicked.
    sdk->banners.isBannerClicked = true;
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdClick, Format::MedRect, sdk->banners.Placeholder_BigBanner,
                               sdk->banners.Bigbanner_subPlaceholder, nullptr);
}

void AdmobBanners::BigHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}

void AdmobBanners::onBigBannerAdPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Reported as MedRect, which keeps this revenue apart from the banner's.
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::MedRect);
    log("onBigBannerAdPaid " + Dollars(value) + " " + value.CurrencyCode);
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdPaid, Format::MedRect, sdk->banners.Placeholder_BigBanner,
                               sdk->banners.Bigbanner_subPlaceholder, &value);
}
