/*
 * Loads one AdMob rewarded interstitial at a time, shows it on request and turns the network's
 * events into a single success or failure for the caller. The events do not run the caller's
 * callbacks themselves: they raise adCompleted, adFailed or invokeLoadCall, and OnFrame acts on
 * those flags. The reward event only marks adRewarded, and the close event then picks the outcome
 * from it through EndRequest. A close or a failed show also asks for the next ad, which
 * invokeLoadAd loads after a delay.
 */
#include "sdk/ads/AdmobRVInter.h"

#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/RewardedInterstitialAd.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

engine::Ref<AdmobRVInter> AdmobRVInter::_Instance;

namespace {

using Format = FirebaseManager::AdFormats;
using Status = FirebaseManager::AdStatus;

// Sends one analytics entry for this format. Without the SDK object or Firebase the entry is
// dropped, so callers pass both unchecked. The value is null except for AdPaid, the one status
// that carries revenue here.
void Report(Tallyra* sdk, FirebaseManager* firebase, Status status,
            const vendors::admob::AdValue* value) {
    if (!sdk || !firebase) return;
    firebase->logAdmobData(status, Format::RewardedInterestitial,
                           sdk->fullScreen.Placeholder_RVInter,
                           sdk->fullScreen.RVInter_subPlaceholder, value);
}

}  // namespace

AdmobRVInter* AdmobRVInter::Instance() {
    return engine::FindInstance(_Instance);
}

void AdmobRVInter::OnCreate() {
    // The first manager serves the whole run; a copy brought in by a reloaded
    // scene would answer every network event a second time.
    if (!engine::ClaimInstance(_Instance, this)) gameObject().engine().Objects().Destroy(this);
}

void AdmobRVInter::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void AdmobRVInter::log(const std::string& text) {
    if (Tallyra* sdk = sdk_.get()) sdk->log(text);
}

bool AdmobRVInter::isRewardedIntertitialAvailable() {
    // An exception from CanShowAd counts as no ad available, so callers only have to handle true
    // or false.
    try {
        return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
    } catch (const std::exception&) {
        return false;
    }
}

void AdmobRVInter::loadAdmobRVInter() {
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    if (CurrentlyTheAdIsBeingLoaded) return;
    // A loaded ad that can still be shown is kept; one that expired is
    // replaced.
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) return;
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // Raised before Load is called, because the answer handler discards any answer that finds the
    // flag down.
    CurrentlyTheAdIsBeingLoaded = true;
    Report(sdk, firebase_.get(), Status::AdRequest, nullptr);
    // An ad still held here can no longer be shown, so it is destroyed before its replacement is
    // requested. Until the answer arrives there is no ad, and show requests fail.
    if (_rewardedInterstitialAd) {
        _rewardedInterstitialAd->Destroy();
        _rewardedInterstitialAd.reset();
    }
    vendors::admob::AdRequest request;
    // The answer carries the number of its load. If load 1 is answered after load 2 has begun, 1
    // differs from loadSerial_ 2 and that ad is destroyed; a second answer to load 2 finds the
    // loading flag down and is destroyed too.
    const std::uint64_t serial = ++loadSerial_;
    engine::Ref<AdmobRVInter> self(this);
    vendors::admob::RewardedInterstitialAd::Load(
        gameObject().engine(), sdk->keys.AdmobRVInterID, request,
        [self, serial](std::shared_ptr<vendors::admob::RewardedInterstitialAd> ad,
                       const vendors::admob::LoadAdError* error) {
            AdmobRVInter* m = self.get();
            // Only the first answer to the latest load counts.
            if (!m || serial != m->loadSerial_ || !m->CurrentlyTheAdIsBeingLoaded) {
                if (ad) ad->Destroy();
                return;
            }
            // The load is over either way, so an ad that later expires can
            // be replaced by the next load.
            m->CurrentlyTheAdIsBeingLoaded = false;
            if (!ad || error) {
                m->log("rewarded interstitial ad failed to load an ad with error : " +
                       (error ? error->ToString() : std::string("none")));
                return;
            }
            m->log("Rewarded interstitial ad loaded with response : " +
                   ad->GetResponseInfo().ToString());
            // ad is empty after the move, so the handlers are registered on the member. They also
            // compare against the member, which must hold this ad before its events arrive.
            m->_rewardedInterstitialAd = std::move(ad);
            m->RegisterEventHandlers(m->_rewardedInterstitialAd);
        });
}

bool AdmobRVInter::showAdmobRVInter(Tallyra::Placeholders /*placeHolderName*/,
                                    std::function<void()> rewardedAdCompleted,
                                    std::function<void()> rewardedFailedCallback) {
    rvCompletedCallBack = std::move(rewardedAdCompleted);
    rvFailedCallBack = std::move(rewardedFailedCallback);
    requestOpen_ = true;
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        adRewarded = false;
        engine::Ref<AdmobRVInter> self(this);
        const vendors::admob::RewardedInterstitialAd* raw = _rewardedInterstitialAd.get();
        // Earning the reward does not end the request; it is only noted here for the close event
        // to read.
        _rewardedInterstitialAd->Show([self, raw](const vendors::admob::Reward&) {
            AdmobRVInter* m = self.get();
            if (m && m->_rewardedInterstitialAd.get() == raw) m->adRewarded = true;
        });
        return true;
    }
    log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load "
        "Again.");
    // The caller learns of the refusal twice: false is returned now, and the flag raised here
    // makes OnFrame run the failure callback.
    EndRequest(false);
    invokeLoadCall = true;
    Report(sdk_.get(), firebase_.get(), Status::AdFailedToShow, nullptr);
    return false;
}

void AdmobRVInter::EndRequest(bool rewarded) {
    if (!requestOpen_) return;  // this request has had its outcome
    requestOpen_ = false;
    if (rewarded) {
        adCompleted = true;
    } else {
        adFailed = true;
    }
}

void AdmobRVInter::invokeLoadAd() {
    retryDelay = AdManagerRules::NextRetryDelay(retryAttempt);
    // The timer goes through a Ref because this component may be destroyed before the delay ends.
    engine::Ref<AdmobRVInter> self(this);
    Invoke("loadAdmobRVInter", retryDelay, [self] {
        if (auto* m = self.get()) m->loadAdmobRVInter();
    });
}

void AdmobRVInter::RegisterEventHandlers(
    const std::shared_ptr<vendors::admob::RewardedInterstitialAd>& ad) {
    engine::Ref<AdmobRVInter> self(this);
    const vendors::admob::RewardedInterstitialAd* raw = ad.get();
    // Events of an ad that has been replaced are the old ad's: dropped.
    auto current = [self, raw]() -> AdmobRVInter* {
        AdmobRVInter* m = self.get();
        return m && m->_rewardedInterstitialAd.get() == raw ? m : nullptr;
    };
    ad->OnAdPaid.Subscribe([current](const vendors::admob::AdValue& value) {
        AdmobRVInter* m = current();
        if (!m) return;
        // AdMob gives the amount in millionths of the currency unit, so 2000000 means 2 units.
        // Only this log line scales it; the trackers below get the value unscaled.
        m->log("Rewarded interstitial ad paid " + std::to_string(value.Value / 1000000) + " " +
               value.CurrencyCode + ".");
        Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::RewardedInterestitial);
        Report(m->sdk_.get(), m->firebase_.get(), Status::AdPaid, &value);
    });
    ad->OnAdImpressionRecorded.Subscribe([current] {
        if (AdmobRVInter* m = current())
            m->log("Admob Rewarded interstitial ad recorded an impression.");
    });
    ad->OnAdClicked.Subscribe([current] {
        AdmobRVInter* m = current();
        if (!m) return;
        m->log("Rewarded interstitial ad was clicked.");
        Report(m->sdk_.get(), m->firebase_.get(), Status::AdClick, nullptr);
    });
    ad->OnAdFullScreenContentOpened.Subscribe([current] {
        AdmobRVInter* m = current();
        if (!m) return;
        m->CurrentlyTheAdIsBeingLoaded = false;
        if (Tallyra* sdk = m->sdk_.get()) sdk->pauseOpenAdsTemporarily();
    });
    ad->OnAdFullScreenContentClosed.Subscribe([current] {
        AdmobRVInter* m = current();
        if (!m) return;
        if (Tallyra* sdk = m->sdk_.get()) sdk->enableOpenAdsWhichWereTemporarilyPaused();
        m->log("Rewarded interstitial ad full screen content closed.");
        // The mark is copied and cleared before the request ends, so a reward from this ad cannot
        // count for the next. A close with the mark set leads to the completed callback, a close
        // without it to the failed one.
        const bool rewarded = m->adRewarded;
        m->adRewarded = false;
        m->EndRequest(rewarded);
        m->CurrentlyTheAdIsBeingLoaded = false;
        m->invokeLoadCall = true;
    });
    ad->OnAdFullScreenContentFailed.Subscribe([current](const vendors::admob::AdError& error) {
        AdmobRVInter* m = current();
        if (!m) return;
        m->CurrentlyTheAdIsBeingLoaded = false;
        m->EndRequest(false);
        m->log("Rewarded interstitial ad failed to open full screen content with error : " +
               error.ToString());
        m->invokeLoadCall = true;
    });
}

void AdmobRVInter::OnFrame() {
    if (adCompleted) {
        adCompleted = false;
        // Each callback belongs to one request: taken out as it runs, so a
        // repeated report has nothing left to call.
        rvFailedCallBack = {};
        AdManagerRules::InvokeOnce(rvCompletedCallBack);
    }
    if (adFailed) {
        // Lowered before the callback runs: the callback may request another show that is refused
        // at once and raises the flag again, and that second failure must stay for the next frame.
        adFailed = false;
        rvCompletedCallBack = {};
        AdManagerRules::InvokeOnce(rvFailedCallBack);
    }
    // Comes after the callbacks, so a failed show requested from one of them has its reload
    // scheduled in this same frame.
    if (invokeLoadCall) {
        invokeLoadCall = false;
        invokeLoadAd();
    }
}
