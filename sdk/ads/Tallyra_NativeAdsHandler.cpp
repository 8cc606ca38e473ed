/*
 * Listens to one native ad's events and passes its payments on to AppsFlyer and Firebase. OnStart
 * first decides whether the ad may show; when a check fails it returns before subscribing, so the
 * handlers below stay unconnected. Otherwise each event comes in through a subscription and ends
 * in a log line, a revenue report or a call on the SDK object.
 */
#include "sdk/ads/Tallyra_NativeAdsHandler.h"

#include "platform/engine/GameObject.h"
#include "platform/vendors/nativeads/NativeAdHolder.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

namespace {

void Log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

}  // namespace

void Tallyra_NativeAdsHandler::OnStart() {
    // On a held-back device the holder keeps the active state it already has, because this return
    // comes before both SetActive calls.
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    vendors::nativeads::NativeAdHolder* holder = nativeAdHolder.get();
    if (!holder) {
        // The scene must give the holder; without one there is nothing to
        // switch or listen to.
        Log("NativeAdHolder is missing. NativeAds cannot be Handled.");
        return;
    }
    FirebaseManager* firebase = firebase_.get();
    if (!firebase || !firebase->EnableNativeAds) {
        holder->gameObject().SetActive(false);
        Log("NativeAds are Disabled.");
        return;
    }
    holder->gameObject().SetActive(true);
    // The lambdas hold a weak handle instead of this, so an event that arrives after the handler
    // is destroyed finds null and does nothing.
    engine::Ref<Tallyra_NativeAdsHandler> self(this);
    holder->OnAdPaid.Subscribe([self](const vendors::admob::AdValue& value) {
        if (auto* h = self.get()) h->OnAdPaid(value);
    });
    holder->OnAdFailedToLoad.Subscribe([self](const vendors::admob::LoadAdError&) {
        if (auto* h = self.get()) h->AdFailed();
    });
    holder->OnAdLoaded.Subscribe([self] {
        if (auto* h = self.get()) h->AdLoaded();
    });
    holder->OnAdClicked.Subscribe([self] {
        if (auto* h = self.get()) h->AdClicked();
    });
    Log("NativeAds are Enabled.");
}

void Tallyra_NativeAdsHandler::OnAdPaid(const vendors::admob::AdValue& value) {
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, FirebaseManager::AdFormats::NativeAds);
    // The placement is fixed as Menu with UI below it, whichever screen shows the ad.
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(FirebaseManager::AdStatus::AdPaid,
                               FirebaseManager::AdFormats::NativeAds, Tallyra::Placeholders::Menu,
                               "UI", &value);
}

void Tallyra_NativeAdsHandler::AdFailed() {
    Log("Native Ad Failed to Load.");
}

void Tallyra_NativeAdsHandler::AdLoaded() {
    Log("Native Ad Loaded.");
}

void Tallyra_NativeAdsHandler::AdClicked() {
    Log("Native Ad Clicked.");
    if (Tallyra* sdk = sdk_.get()) {
        sdk->pauseOpenAdsTemporarily();
        sdk->enableOpenAdsWhichWereTemporarilyPaused();
    }
}
