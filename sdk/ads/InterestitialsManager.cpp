/*
 * Loads and shows interstitials from AdMob and from two MAX units, choosing the network from the
 * placement's configuration. loadInterestitials requests the enabled units whose availability flag
 * is down, ShowInterestitial puts one ad on screen, and the network's close event marks it used
 * and ends the request. InterAdClosedCallBack belongs to the request on screen, while maxShowing_
 * and admobAdEnded_ make a repeated close or failure count once. MAX events are subscribed in
 * OnStart, AdMob events on each ad as it loads. An AdMob close runs its callback in the next
 * OnFrame, a MAX close runs it at once.
 */
#include "sdk/ads/InterestitialsManager.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/MethodHandler.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/InterstitialAd.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/PlaceholderReader.h"

engine::Ref<InterestitialsManager> InterestitialsManager::_Instance;

namespace {

using Format = FirebaseManager::AdFormats;
using Status = FirebaseManager::AdStatus;

using AdManagerRules::Max;

}  // namespace

InterestitialsManager* InterestitialsManager::Instance() {
    return engine::FindInstance(_Instance);
}

void InterestitialsManager::OnCreate() {
    // The first manager serves the whole run; a copy brought in by a reloaded
    // scene would answer every network event a second time.
    if (!engine::ClaimInstance(_Instance, this)) gameObject().engine().Objects().Destroy(this);
}

void InterestitialsManager::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void InterestitialsManager::log(const std::string& text) {
    if (Tallyra* sdk = sdk_.get()) sdk->log(text);
}

void InterestitialsManager::OnStart() {
    // A second subscription would run each handler twice per event, so the hooks are added only
    // once.
    if (maxHooked_) return;
    maxHooked_ = true;
    auto& events = Max().Interstitial;
    engine::SubscribeMethod(events.OnAdLoadedEvent, this,
                            &InterestitialsManager::MaxOnInterstitialLoadedEvent);
    engine::SubscribeMethod(events.OnAdLoadFailedEvent, this,
                            &InterestitialsManager::MaxOnInterstitialLoadFailedEvent);
    engine::SubscribeMethod(events.OnAdDisplayedEvent, this,
                            &InterestitialsManager::MaxOnInterstitialDisplayedEvent);
    engine::SubscribeMethod(events.OnAdClickedEvent, this,
                            &InterestitialsManager::MaxOnInterstitialClickedEvent);
    engine::SubscribeMethod(events.OnAdHiddenEvent, this,
                            &InterestitialsManager::MaxOnInterstitialHiddenEvent);
    engine::SubscribeMethod(events.OnAdDisplayFailedEvent, this,
                            &InterestitialsManager::MaxOnInterstitialAdFailedToDisplayEvent);
    engine::SubscribeMethod(events.OnAdRevenuePaidEvent, this,
                            &InterestitialsManager::MaxOnAdRevenuePaidEvent);
    log("Max Callbacks Added.");
}

void InterestitialsManager::OnFrame() {
    if (!interAdClosed) return;
    // The slot is emptied and the flag lowered before the call, so a callback that shows another
    // ad cannot have its own close wiped out here.
    std::function<void()> callback = std::exchange(admobClosedCallback_, {});
    interAdClosed = false;
    if (callback) callback();
}

// Compares the id with the two configured keys, unit 1 first. Any other id, or a missing SDK
// object, gives None, and the handlers that use this then leave the flags and the current show
// alone.
InterestitialsManager::MaxUnit InterestitialsManager::UnitOf(const std::string& adUnitId) const {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return MaxUnit::None;
    if (adUnitId == sdk->keys.ApplovoinInterestitialUnitID) return MaxUnit::First;
    if (adUnitId == sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob) return MaxUnit::Second;
    return MaxUnit::None;
}

// Asks the ad itself. AdmobAdAvailable cannot answer this, because it is already true while a load
// is still running.
bool InterestitialsManager::AdmobReady() const {
    return AdmobInterestitialAd && AdmobInterestitialAd->CanShowAd();
}

// ---- loading

void InterestitialsManager::loadInterestitials() {
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    PlaceholderReader* reader = reader_.get();
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    if (!reader || !sdk || !firebase) return;

    // A held ad past its time can never be shown; without this the flag
    // would keep every later load away for the rest of the run.
    if (AdmobAdAvailable && AdmobInterestitialAd && AdmobInterestitialAd->IsExpired()) {
        log("Admob Inter Ad Expired. Loading Again.");
        AdmobAdAvailable = false;
    }

    // loadAdmobInterAd raises AdmobAdAvailable at once, so further calls skip this branch until
    // the load fails or the ad is closed, fails to show or expires.
    if (reader->areInterAdmob && !AdmobAdAvailable) {
        firebase->logAdmobData(Status::AdRequest, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, nullptr);
        loadAdmobInterAd();
        log("Call Sent to Load Admob Inter 1");
    }
    if (reader->areInterMax && !MaxAdAvailable) {
        Max().LoadInterstitial(sdk->keys.ApplovoinInterestitialUnitID);
        firebase->logMaxAdData(Status::AdRequest, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, nullptr);
        log("Call Sent to Load Max Inter 1");
    }
    if (reader->DoubleAdsEnabled && !DoubleAdAvailable) {
        Max().LoadInterstitial(sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob);
        firebase->logMaxAdData(Status::AdRequest, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, nullptr);
        log("Call Sent to Load Max Inter 2");
    }
}

// Drops the ad held now, whatever its state, and requests a new one. The check that a replacement
// is needed is made in loadInterestitials, so a direct call can discard an ad that could still be
// shown.
void InterestitialsManager::loadAdmobInterAd() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    if (AdmobInterestitialAd) {
        AdmobInterestitialAd->Destroy();
        AdmobInterestitialAd.reset();
    }
    vendors::admob::AdRequest request;
    AdmobAdAvailable = true;
    // Only the answer to the latest load counts, and only once: a network
    // that answers twice or late must not swap the ad under a show.
    const std::uint64_t serial = ++admobLoadSerial_;
    engine::Ref<InterestitialsManager> self(this);
    vendors::admob::InterstitialAd::Load(
        gameObject().engine(), sdk->keys.AdmobInterID, request,
        [self, serial](std::shared_ptr<vendors::admob::InterstitialAd> ad,
                       const vendors::admob::LoadAdError* error) {
            InterestitialsManager* m = self.get();
            // With loads 1 and 2 started, an answer to 1 differs from admobLoadSerial_ 2 and its
            // ad is destroyed. The first answer to 2 passes and sets admobLoadAnswered_ to 2, so
            // another one is turned away as well.
            if (!m || serial != m->admobLoadSerial_ || m->admobLoadAnswered_ == serial) {
                if (ad) ad->Destroy();
                return;
            }
            m->admobLoadAnswered_ = serial;
            m->OnAdmobLoaded(std::move(ad), error);
        });
}

// Keeps the ad only when it came without an error. A failure lowers the flag and schedules
// nothing, so the next call of loadInterestitials makes the new attempt.
void InterestitialsManager::OnAdmobLoaded(std::shared_ptr<vendors::admob::InterstitialAd> ad,
                                          const vendors::admob::AdError* error) {
    if (ad && !error) {
        AdmobInterestitialAd = std::move(ad);
        log("AdmobInterHandleAdLoaded event received");
        AdmobAdAvailable = true;
        AttachAdmobHandlers(AdmobInterestitialAd);
        return;
    }
    log("AdmobInterHandleFailedToReceiveAd event received with message: " +
        (error ? error->GetMessage() : std::string()));
    AdmobAdAvailable = false;
}

// Close and failure pass the ad's raw pointer on as an identity to compare with admobAdEnded_; it
// is never dereferenced. The lambdas hold a Ref and look the manager up at each event, because it
// may be gone by then.
void InterestitialsManager::AttachAdmobHandlers(
    const std::shared_ptr<vendors::admob::InterstitialAd>& ad) {
    engine::Ref<InterestitialsManager> self(this);
    const vendors::admob::InterstitialAd* raw = ad.get();
    ad->OnAdFullScreenContentOpened.Subscribe([self] {
        if (auto* m = self.get()) m->log("AdmobInterHandleAdOpening event received");
    });
    ad->OnAdFullScreenContentClosed.Subscribe([self, raw] {
        if (auto* m = self.get()) m->OnAdmobClosed(raw);
    });
    ad->OnAdImpressionRecorded.Subscribe([self] {
        if (auto* m = self.get()) m->log("AdmobInterHandleAdRecorded event received");
    });
    ad->OnAdClicked.Subscribe([self] {
        InterestitialsManager* m = self.get();
        if (!m) return;
        m->log("AdmobInterHandleAdClicked event received");
        Tallyra* sdk = m->sdk_.get();
        FirebaseManager* firebase = m->firebase_.get();
        if (sdk && firebase)
            firebase->logAdmobData(Status::AdClick, Format::Interestitial,
                                   sdk->fullScreen.Placeholder_Inter,
                                   sdk->fullScreen.Inter_subPlaceholder, nullptr);
    });
    ad->OnAdFullScreenContentFailed.Subscribe([self, raw](const vendors::admob::AdError& error) {
        if (auto* m = self.get()) m->OnAdmobFailedToShow(raw, error.GetMessage());
    });
    engine::SubscribeMethod(ad->OnAdPaid, this, &InterestitialsManager::OnAdmobPaid);
}

// ---- showing

bool InterestitialsManager::Refuse(std::function<void()>& previous, bool stored) {
    // The earlier callback is put back only if the refused request had replaced it; a request
    // without a callback never touched the slot. The refused callback is overwritten without being
    // run, so the returned false is all the caller gets.
    if (stored) InterAdClosedCallBack = std::move(previous);
    return false;
}

// Runs its checks in a fixed order: configuration, session number, double ad or unit 2, time
// limit, then the placement's network. The placement is always Placeholder_Inter. The callback is
// stored only after the first two checks, so a refusal before that has nothing to undo.
bool InterestitialsManager::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
    Tallyra* sdk = sdk_.get();
    PlaceholderReader* reader = reader_.get();
    if (!sdk || !reader) return false;
    const Tallyra::Placeholders placement = sdk->fullScreen.Placeholder_Inter;
    // Kept in a member because the MAX close event later reads DoubleAds from it to decide about a
    // second ad. isInterestitialReadyToShow writes the same member.
    interTemp = reader->getPlceHolderObj(placement);
    if (!interTemp) return false;
    const AdType& inter = interTemp->Inter;
    if (!inter.Enabled) {
        log(std::string("Inter are Disabled from Json for Placeholder: ") + ToString(placement));
        return false;
    }
    // StartFromSession is the first session in which ads may show: with 3, session 2 is refused
    // and logs "3/2", while session 3 passes.
    if (sdk->session.SDKsessionNumber < inter.StartFromSession) {
        log("Inters Cannot be Shown Due to Session Number. " +
            std::to_string(inter.StartFromSession) + "/" +
            std::to_string(sdk->session.SDKsessionNumber));
        return false;
    }

    // A refused request hands its callback back: only a request that put an
    // ad on screen may own the next close.
    std::function<void()> previous = InterAdClosedCallBack;
    const bool stored = static_cast<bool>(InterestitialAdClosedEvent);
    if (stored) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);

    // Unit 2 is handled before the time check, so neither a double ad, which follows straight
    // after unit 1, nor a placement on NetworkMaxSecondInter is held back by it.
    if (showDoubleAd || inter.Network == AdType::NetworkMaxSecondInter) {
        // Lowered whether or not the ad is ready: the double ad gets one try, and the next request
        // goes back to the placement's own network.
        showDoubleAd = false;
        if (Max().IsInterstitialReady(sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob)) {
            log("Showing D Ad or Showing MID 3");
            sdk->pauseOpenAdsTemporarily();
            // Set before the show call so that an event arriving during it already matches the
            // unit on screen.
            maxShowing_ = MaxUnit::Second;
            Max().ShowInterstitial(sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob);
            return true;
        }
        log("Double Ad is Not Loaded.");
        return Refuse(previous, stored);
    }

    if (!sdk->canShowInterBecauseOfTimeCheck()) {
        log("Cannot Show Ads because of time.");
        return Refuse(previous, stored);
    }

    FirebaseManager* firebase = firebase_.get();
    if (inter.Network == AdType::NetworkAdmob) {
        if (AdmobReady()) {
            sdk->pauseOpenAdsTemporarily();
            // The last ended ad is remembered by address only, and a new ad may be allocated at
            // the same address. Without this reset its close could be taken for a repeat and
            // dropped, along with the callback.
            admobAdEnded_ = nullptr;
            AdmobInterestitialAd->Show();
            return true;
        }
        log("Admob Inter Ad Failed to Show.");
        if (firebase)
            firebase->logAdmobData(Status::AdFailedToShow, Format::Interestitial, placement,
                                   sdk->fullScreen.Inter_subPlaceholder, nullptr);
    } else {
        if (Max().IsInterstitialReady(sdk->keys.ApplovoinInterestitialUnitID)) {
            sdk->pauseOpenAdsTemporarily();
            maxShowing_ = MaxUnit::First;
            Max().ShowInterstitial(sdk->keys.ApplovoinInterestitialUnitID);
            return true;
        }
        log("Max Inter Ad Failed to Show.");
        if (firebase)
            firebase->logMaxAdData(Status::AdFailedToShow, Format::Interestitial, placement,
                                   sdk->fullScreen.Inter_subPlaceholder, nullptr);
    }
    loadInterestitials();
    return Refuse(previous, stored);
}

// Checks the network of the placement passed in, whereas ShowInterestitial uses Placeholder_Inter.
// Enabled, the session number and the time limit are not looked at, so true means an ad is ready,
// not that a show will be accepted.
bool InterestitialsManager::isInterestitialReadyToShow(Tallyra::Placeholders placeholer,
                                                       bool LoadNewInter) {
    Tallyra* sdk = sdk_.get();
    PlaceholderReader* reader = reader_.get();
    if (!sdk || !reader) return false;
    interTemp = reader->getPlceHolderObj(placeholer);
    if (!interTemp) return false;
    bool ready = false;
    const AdType& inter = interTemp->Inter;
    if (inter.Network == AdType::NetworkAdmob) {
        ready = AdmobReady();
    } else if (inter.Network == AdType::NetworkMaxSecondInter) {
        ready = Max().IsInterstitialReady(sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob);
    } else {
        ready = Max().IsInterstitialReady(sdk->keys.ApplovoinInterestitialUnitID);
    }
    if (ready) return true;
    if (LoadNewInter) loadInterestitials();
    return false;
}

// ---- AdMob events

void InterestitialsManager::OnAdmobClosed(const vendors::admob::InterstitialAd* ad) {
    // One close per show, whatever the network repeats.
    if (ad == admobAdEnded_) return;
    admobAdEnded_ = ad;
    Tallyra* sdk = sdk_.get();
    // Has to be lowered before loadInterestitials below, which skips AdMob while the flag is up.
    AdmobAdAvailable = false;
    log("AdmobInterHandleAdClosed event received");
    if (sdk) sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    // The close belongs to the request that showed this ad, even if another
    // request comes before the next frame delivers it.
    admobClosedCallback_ = std::exchange(InterAdClosedCallBack, {});
    loadInterestitials();
    if (sdk) sdk->fullScreen.AdShowingAtTheMoment = false;
    interAdClosed = true;
    if (sdk) sdk->enableOpenAdsWhichWereTemporarilyPaused();
}

// Shares admobAdEnded_ with the close, so whichever of the two comes first ends the show and the
// other is ignored. Unlike a close, it leaves lastAdShownTime as it was.
void InterestitialsManager::OnAdmobFailedToShow(const vendors::admob::InterstitialAd* ad,
                                                const std::string& message) {
    if (ad == admobAdEnded_) return;
    admobAdEnded_ = ad;
    log("AdmobInterHandleAdFailedToShowAd event received with error: " + message);
    if (Tallyra* sdk = sdk_.get()) sdk->enableOpenAdsWhichWereTemporarilyPaused();
    // The ad that failed is spent: clearing the flag lets the next request
    // load another, instead of no AdMob interstitial for the rest of the run.
    AdmobAdAvailable = false;
    // Nothing was shown, so the request ends as a refusal does: its close
    // action is dropped rather than left for a later ad's close.
    InterAdClosedCallBack = {};
}

void InterestitialsManager::OnAdmobPaid(const vendors::admob::AdValue& value) {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    sdk->fullScreen.AdShowingAtTheMoment = true;
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdPaid, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, &value);
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::Interestitial);
}

// ---- MAX events

void InterestitialsManager::RetryLoad() {
    // The retry goes through loadInterestitials, so after a failure of unit 1 it also requests
    // AdMob and unit 2 if they are enabled and their flags are down.
    retryDelay = AdManagerRules::NextRetryDelay(retryAttempt);
    engine::Ref<InterestitialsManager> self(this);
    Invoke("loadInterestitials", retryDelay, [self] {
        if (auto* m = self.get()) m->loadInterestitials();
    });
}

// Only raises the unit's flag, which keeps loadInterestitials from requesting it again. Whether an
// ad can be shown is asked of MAX itself at show time.
void InterestitialsManager::MaxOnInterstitialLoadedEvent(const std::string& adUnitId,
                                                         const vendors::max::AdInfo& adInfo) {
    switch (UnitOf(adUnitId)) {
        case MaxUnit::First:
            MaxAdAvailable = true;
            log("Max Inter Ad Loaded 1 with Network:" + adInfo.NetworkName);
            break;
        case MaxUnit::Second:
            DoubleAdAvailable = true;
            log("Max Inter Ad Loaded 2 with Network:" + adInfo.NetworkName);
            break;
        case MaxUnit::None:
            break;
    }
}

// Lowers the failed unit's flag and schedules a retry. The retry stands outside the switch, so it
// is scheduled for an unrecognised id too.
void InterestitialsManager::MaxOnInterstitialLoadFailedEvent(
    const std::string& adUnitId, const vendors::max::ErrorInfo& errorInfo) {
    log("InterHandleFailedToReceiveAd event received with message: " + errorInfo.Message);
    switch (UnitOf(adUnitId)) {
        case MaxUnit::First:
            MaxAdAvailable = false;
            log("Max Inter Ad Load Failed 1");
            break;
        case MaxUnit::Second:
            DoubleAdAvailable = false;
            log("Max Inter Ad Load Failed 2");
            break;
        case MaxUnit::None:
            break;
    }
    RetryLoad();
}

void InterestitialsManager::MaxOnInterstitialDisplayedEvent(const std::string& /*adUnitId*/,
                                                            const vendors::max::AdInfo&) {
    log("InterHandleAdOpening event received");
}

void InterestitialsManager::MaxOnInterstitialClickedEvent(const std::string& /*adUnitId*/,
                                                          const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    if (sdk && firebase)
        firebase->logMaxAdData(Status::AdClick, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, &adInfo);
}

// Ends a MAX show and picks what follows. After unit 1 on a placement with DoubleAds, unit 1's
// flag goes down and unit 2 is tried; when unit 2 closes, its flag goes down too and one load can
// request both. In the other cases a load follows at once.
void InterestitialsManager::MaxOnInterstitialHiddenEvent(const std::string& adUnitId,
                                                         const vendors::max::AdInfo&) {
    const MaxUnit unit = UnitOf(adUnitId);
    // A second report of the same close, or a close after a display failure,
    // has nothing left to end.
    if (unit == MaxUnit::None || unit != maxShowing_) {
        log("InterHandleAdClosed event received again. Ignored.");
        return;
    }
    // Cleared before the callback runs, because the callback may call ShowInterestitial, which
    // sets maxShowing_ for a new ad. Clearing it afterwards would make that ad's close look like a
    // repeat.
    maxShowing_ = MaxUnit::None;
    Tallyra* sdk = sdk_.get();
    log("InterHandleAdClosed event received");
    if (sdk) {
        sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
        sdk->fullScreen.AdShowingAtTheMoment = false;
    }
    AdManagerRules::InvokeOnce(InterAdClosedCallBack);
    if (sdk) sdk->enableOpenAdsWhichWereTemporarilyPaused();

    if (unit == MaxUnit::Second) {
        DoubleAdAvailable = false;
        loadInterestitials();
        return;
    }
    MaxAdAvailable = false;
    const std::string placement = sdk ? ToString(sdk->fullScreen.Placeholder_Inter) : "Default";
    // A placement that already shows unit 2 gets no double ad, since that would ask for the same
    // unit twice in a row.
    if (interTemp && interTemp->Inter.DoubleAds &&
        interTemp->Inter.Network != AdType::NetworkMaxSecondInter) {
        // Sends the call below into the unit 2 branch, ahead of the time check. That call passes
        // an empty callback because the caller's close action has already run on the close of unit
        // 1.
        showDoubleAd = true;
        log("Showing Double Ads. For " + placement);
        // Unit 1 stays unloaded while the double ad is on screen; when the
        // double ad was not ready, the next request or availability check
        // that asks for a load brings both units back.
        ShowInterestitial({});
        return;
    }
    log("No Double Ads Enabled." + placement);
    loadInterestitials();
}

// Acts only for the unit that ShowInterestitial put on screen; a repeat, or a failure reported
// after the close, no longer matches maxShowing_ and stops. The load that follows waits for the
// retry delay.
void InterestitialsManager::MaxOnInterstitialAdFailedToDisplayEvent(
    const std::string& adUnitId, const vendors::max::ErrorInfo& /*errorInfo*/,
    const vendors::max::AdInfo&) {
    const MaxUnit unit = UnitOf(adUnitId);
    if (unit == MaxUnit::None || unit != maxShowing_) return;
    maxShowing_ = MaxUnit::None;
    if (Tallyra* sdk = sdk_.get()) sdk->enableOpenAdsWhichWereTemporarilyPaused();
    if (unit == MaxUnit::First) MaxAdAvailable = false;
    if (unit == MaxUnit::Second) DoubleAdAvailable = false;
    // The request that asked for this ad ends as a refusal: its close action
    // is dropped, never left to fire on a later ad's close.
    InterAdClosedCallBack = {};
    RetryLoad();
}

void InterestitialsManager::MaxOnAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                                    const vendors::max::AdInfo& adInfo) {
    // Comes before the SDK check, so this call is made even when the SDK object is missing.
    AdManagerRules::LogMaxAdImpression(adInfo);
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    sdk->fullScreen.AdShowingAtTheMoment = true;
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logMaxAdData(Status::AdPaid, Format::Interestitial,
                               sdk->fullScreen.Placeholder_Inter,
                               sdk->fullScreen.Inter_subPlaceholder, &adInfo);
    Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, Format::Interestitial);
}
