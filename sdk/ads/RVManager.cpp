/*
 * Loads and shows rewarded videos from AdMob and MAX, and runs the caller's reward callback once a
 * watched video has closed. One load call may ask both networks, while a show uses the network
 * that the placement's configuration names. The show stores the callback and marks that network as
 * on screen; the reward event merely sets a completion flag, and the close decides whether to pay.
 * A MAX close pays inside its own handler, while an AdMob close hands the callback to OnFrame.
 * Both networks share the callback and the completion flag, so the on-screen markers decide which
 * events count.
 */
#include "sdk/ads/RVManager.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/MethodHandler.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/RewardedAd.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/PlaceholderReader.h"

engine::Ref<RVManager> RVManager::_Instance;

namespace {

using Format = FirebaseManager::AdFormats;
using Status = FirebaseManager::AdStatus;

using AdManagerRules::Max;

}  // namespace

RVManager* RVManager::Instance() {
    return engine::FindInstance(_Instance);
}

void RVManager::OnCreate() {
    // The first manager serves the whole run; a copy brought in by a reloaded
    // scene would answer every network event a second time.
    if (!engine::ClaimInstance(_Instance, this)) gameObject().engine().Objects().Destroy(this);
}

void RVManager::OnDestroy() {
    engine::ReleaseInstance(_Instance, this);
}

void RVManager::log(const std::string& text) {
    if (Tallyra* sdk = sdk_.get()) sdk->log(text);
}

void RVManager::OnStart() {
    // A repeated start must not subscribe again, or one MAX event would run its handler twice.
    // AdMob handlers are not hooked here because they belong to a single ad and are attached after
    // each successful load.
    if (maxHooked_) return;
    maxHooked_ = true;
    auto& events = Max().Rewarded;
    engine::Ref<RVManager> self(this);
    engine::SubscribeMethod(events.OnAdLoadedEvent, this, &RVManager::OnRewardedAdLoadedEvent);
    engine::SubscribeMethod(events.OnAdLoadFailedEvent, this,
                            &RVManager::OnRewardedAdLoadFailedEvent);
    engine::SubscribeMethod(events.OnAdDisplayedEvent, this,
                            &RVManager::OnRewardedAdDisplayedEvent);
    engine::SubscribeMethod(events.OnAdHiddenEvent, this, &RVManager::OnRewardedAdHiddenEvent);
    engine::SubscribeMethod(events.OnAdDisplayFailedEvent, this,
                            &RVManager::OnRewardedAdFailedToDisplayEvent);
    // Subscribed by hand because the event also carries a Reward, which the handler does not take.
    // The lambda holds a Ref and checks it, so an event that outlives the manager does nothing.
    events.OnAdReceivedRewardEvent.Subscribe([self](const std::string& unit,
                                                    const vendors::max::Reward&,
                                                    const vendors::max::AdInfo& info) {
        if (auto* m = self.get()) m->OnRewardedAdReceivedRewardEvent(unit, info);
    });
    engine::SubscribeMethod(events.OnAdRevenuePaidEvent, this, &RVManager::OnAdRevenuePaidEvent);
    engine::SubscribeMethod(events.OnAdClickedEvent, this, &RVManager::onAdClickedEvent);
}

// Finishes an AdMob close. OnAdmobClosed parks the callback in admobClosedCallback_ and raises
// rewardedVideoAdClosed; if the reward flag is set too, the callback runs here, otherwise it is
// dropped. A MAX close does not raise rewardedVideoAdClosed and so never gets past the first line.
void RVManager::OnFrame() {
    if (!rewardedVideoAdClosed) return;
    if (admobClosedCallback_ && rewardedVideoAdisCompleted) {
        // Both flags are cleared before the call, so whatever the callback does to them, such as
        // starting another show, is not overwritten afterwards.
        rewardedVideoAdClosed = false;
        rewardedVideoAdisCompleted = false;
        AdManagerRules::InvokeOnce(admobClosedCallback_);
        return;
    }
    // A video closed before its reward ends here. Clearing the flag makes this run once and not on
    // each following frame, and emptying the callback keeps a later reward from running it.
    rewardedVideoAdClosed = false;
    admobClosedCallback_ = {};
    log("Rewarded Video Ad is not completed or callback is Null.");
}

// Holding an ad is not enough: one that has been shown stays in rewardedVideoAd until the next
// load replaces it, so the ad itself is asked as well.
bool RVManager::AdmobReady() const {
    return rewardedVideoAd && rewardedVideoAd->CanShowAd();
}

// ---- loading

void RVManager::loadRewardedVideoAds() {
    if (AdManagerRules::PoorDeviceGateHolds()) return;
    log("Loading Rewarded Ads.");
    PlaceholderReader* reader = reader_.get();
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    // The unit IDs, the network switches and the request reports come from these three objects, so
    // without any one of them nothing is requested. The two switches below are independent, and
    // one call can ask both networks.
    if (!reader || !sdk || !firebase) return;
    if (reader->areRewardedAdmob) {
        firebase->logAdmobData(Status::AdRequest, Format::RewardedVideo,
                               sdk->fullScreen.Placeholder_RV, sdk->fullScreen.RV_subPlaceholder,
                               nullptr);
        LoadAdmob();
    }
    if (reader->areRewardedMax) {
        firebase->logMaxAdData(Status::AdRequest, Format::RewardedVideo,
                               sdk->fullScreen.Placeholder_RV, sdk->fullScreen.RV_subPlaceholder,
                               nullptr);
        Max().LoadRewardedAd(sdk->keys.ApplovoinRewardedVideoUnitID);
    }
}

void RVManager::LoadAdmob() {
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    // The ad the player is watching stays until it closes; the load that its
    // close asks for brings the next one.
    if (admobOnScreen_) {
        log("Rewarded Ad on Screen. Admob Load waits for its close.");
        return;
    }
    // The held ad goes before the new request is sent, even if it was never shown. From here until
    // a load succeeds, AdmobReady answers false.
    if (rewardedVideoAd) {
        rewardedVideoAd->Destroy();
        rewardedVideoAd.reset();
    }
    vendors::admob::AdRequest request;
    // Numbers the loads so that late answers can be told apart. If load 1 is followed by load 2
    // before it answers, admobLoadSerial_ is 2, and the answer carrying serial 1 is refused
    // whether it arrives before or after the other.
    const std::uint64_t serial = ++admobLoadSerial_;
    engine::Ref<RVManager> self(this);
    vendors::admob::RewardedAd::Load(
        gameObject().engine(), sdk->keys.AdmobRVideoID, request,
        [self, serial](std::shared_ptr<vendors::admob::RewardedAd> ad,
                       const vendors::admob::LoadAdError* error) {
            RVManager* m = self.get();
            // Only the first answer to the latest load counts.
            if (!m || serial != m->admobLoadSerial_ || m->admobLoadAnswered_ == serial) {
                // A refused answer can still bring an ad. It is not stored anywhere, so it is
                // destroyed here.
                if (ad) ad->Destroy();
                return;
            }
            m->admobLoadAnswered_ = serial;
            m->log("Loading RewardedVideoAd");
            // A failed AdMob load schedules no retry, unlike a failed MAX load. The next request
            // comes from a later call to loadRewardedVideoAds.
            if (!ad || error) {
                m->log("HandleRewardedAdFailedToLoad event received with message: " +
                       (error ? error->GetMessage() : std::string()));
                return;
            }
            m->rewardedVideoAd = std::move(ad);
            m->log("HandleRewardedVideoAdLoaded event received with Network Admob.");
            m->AttachAdmobHandlers(m->rewardedVideoAd);
        });
}

void RVManager::AttachAdmobHandlers(const std::shared_ptr<vendors::admob::RewardedAd>& ad) {
    engine::Ref<RVManager> self(this);
    // The raw pointer serves only as an identity to compare with admobOnScreen_ and is not
    // dereferenced. Capturing the shared pointer instead would let the ad's own handlers keep the
    // ad alive.
    const vendors::admob::RewardedAd* raw = ad.get();
    ad->OnAdFullScreenContentOpened.Subscribe([self] {
        if (auto* m = self.get()) m->log("HandleRewardedAdOpening event received for RV");
    });
    ad->OnAdFullScreenContentClosed.Subscribe([self, raw] {
        if (auto* m = self.get()) m->OnAdmobClosed(raw);
    });
    ad->OnAdImpressionRecorded.Subscribe([self] {
        if (auto* m = self.get()) m->log("HandleRewardedVideoAdImpressionRecorded event received");
    });
    ad->OnAdClicked.Subscribe([self] {
        RVManager* m = self.get();
        if (!m) return;
        m->log("HandleRewardedVideoAdClicked event received");
        Tallyra* sdk = m->sdk_.get();
        FirebaseManager* firebase = m->firebase_.get();
        if (sdk && firebase)
            firebase->logAdmobData(Status::AdClick, Format::RewardedVideo,
                                   sdk->fullScreen.Placeholder_RV,
                                   sdk->fullScreen.RV_subPlaceholder, nullptr);
    });
    ad->OnAdFullScreenContentFailed.Subscribe([self, raw](const vendors::admob::AdError& error) {
        if (auto* m = self.get()) m->OnAdmobFailedToShow(raw, error.GetMessage());
    });
    engine::SubscribeMethod(ad->OnAdPaid, this, &RVManager::OnAdmobPaid);
}

// ---- showing

bool RVManager::showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                                     std::function<void()> rewardedFailedCallback) {
    // Returns true when a show has been started, not when a reward has been earned. The refusals
    // for a missing SDK, missing configuration or a disabled placement return false without
    // running rewardedFailedCallback; that runs only when no ad can be shown.
    Tallyra* sdk = sdk_.get();
    PlaceholderReader* reader = reader_.get();
    if (!sdk || !sdk->session.AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return false;
    }
    // Copied once, so the failure report below names the placement this request was made for, even
    // if rewardedFailedCallback changes the current one.
    const Tallyra::Placeholders placement = sdk->fullScreen.Placeholder_RV;
    const std::optional<Placeholder> section =
        reader ? reader->getPlceHolderObj(placement) : std::nullopt;
    if (!section) {
        log("RV Json Object is Null. Check JSON");
        return false;
    }
    if (!section->RV.Enabled) {
        log(std::string("RV are Disabled from Json for Placeholder: ") + ToString(placement));
        return false;
    }
    const bool onAdmob = section->RV.Network == AdType::NetworkAdmob;
    if (onAdmob && AdmobReady() && !admobOnScreen_) {
        // App-open ads are paused before the video appears. The close and failed-to-show handlers
        // of each network resume them, so a new way of ending a show must do the same.
        sdk->pauseOpenAdsTemporarily();
        rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
        // A reward earned by an earlier video, never delivered, must not
        // pay for this one.
        rewardedVideoAdisCompleted = false;
        // Shares ownership of the ad being shown. While it is set, LoadAdmob leaves the ad alone,
        // a second AdMob show is turned down, and closes or rewards from other ads are ignored.
        admobOnScreen_ = rewardedVideoAd;
        engine::Ref<RVManager> self(this);
        const vendors::admob::RewardedAd* raw = rewardedVideoAd.get();
        // The reward is only noted here, while the video is still open. Payment waits for the
        // close and the OnFrame that follows it.
        rewardedVideoAd->Show([self, raw](const vendors::admob::Reward&) {
            RVManager* m = self.get();
            if (m && m->admobOnScreen_.get() == raw) m->rewardedVideoAdisCompleted = true;
        });
        return true;
    }
    if (!onAdmob && !maxOnScreen_ &&
        Max().IsRewardedAdReady(sdk->keys.ApplovoinRewardedVideoUnitID)) {
        sdk->pauseOpenAdsTemporarily();
        rewardedVideoAdisCompleted = false;
        // Set before the show call because the reward, hidden and display-failure handlers ignore
        // their events while it is false.
        maxOnScreen_ = true;
        Max().ShowRewardedAd(sdk->keys.ApplovoinRewardedVideoUnitID);
        rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
        return true;
    }
    // Reached when the chosen network has no ad ready or already has one on screen. The other
    // network is not tried, even if it holds a loaded ad.
    if (rewardedFailedCallback) rewardedFailedCallback();
    FirebaseManager* firebase = firebase_.get();
    if (firebase) {
        if (onAdmob) {
            firebase->logAdmobData(Status::AdFailedToShow, Format::RewardedVideo, placement,
                                   sdk->fullScreen.RV_subPlaceholder, nullptr);
        } else {
            firebase->logMaxAdData(Status::AdFailedToShow, Format::RewardedVideo, placement,
                                   sdk->fullScreen.RV_subPlaceholder, nullptr);
        }
    }
    // Asks for an ad for a later attempt; this request has already failed and is not resumed when
    // the load succeeds.
    loadRewardedVideoAds();
    return false;
}

// Checks the network configured for the given placement, which need not be the current one. With
// loadNewRV set, a miss also starts a load, but the answer is still false, so the caller has to
// ask again later.
bool RVManager::isRewardedVideoAdAvailable(Tallyra::Placeholders placeholer, bool loadNewRV) {
    Tallyra* sdk = sdk_.get();
    PlaceholderReader* reader = reader_.get();
    const std::optional<Placeholder> section =
        reader ? reader->getPlceHolderObj(placeholer) : std::nullopt;
    if (!sdk || !section) {
        log("RV Json Object is Null. Check JSON");
        return false;
    }
    if (!section->RV.Enabled) {
        log(std::string("RV are Disabled from Json for Placeholder: ") + ToString(placeholer));
        return false;
    }
    if (section->RV.Network == AdType::NetworkAdmob) {
        if (AdmobReady()) return true;
        if (loadNewRV) loadRewardedVideoAds();
        log("Admob RewardedAd is Null");
        return false;
    }
    if (Max().IsRewardedAdReady(sdk->keys.ApplovoinRewardedVideoUnitID)) return true;
    if (loadNewRV) loadRewardedVideoAds();
    return false;
}

// ---- AdMob events

void RVManager::OnAdmobClosed(const vendors::admob::RewardedAd* ad) {
    if (!admobOnScreen_ || admobOnScreen_.get() != ad) return;  // a repeated close
    // Must come before loadRewardedVideoAds below, since LoadAdmob refuses to load while an ad is
    // marked as on screen.
    admobOnScreen_.reset();
    Tallyra* sdk = sdk_.get();
    log("HandleRewardedVideoAdClosed event received");
    if (sdk) sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    // Moving the callback into its own field empties rewardedVideoAdCallbackAction, so a show
    // started before the next OnFrame can store its callback without replacing the one still owed.
    admobClosedCallback_ = std::exchange(rewardedVideoAdCallbackAction, {});
    loadRewardedVideoAds();
    if (sdk) sdk->fullScreen.AdShowingAtTheMoment = false;
    rewardedVideoAdClosed = true;
    if (sdk) sdk->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnAdmobFailedToShow(const vendors::admob::RewardedAd* ad,
                                    const std::string& message) {
    // Matching the ad keeps a failure reported by an earlier ad from dropping the callback of the
    // one now on screen.
    if (!admobOnScreen_ || admobOnScreen_.get() != ad) return;
    admobOnScreen_.reset();
    // The show ends here; its completion can never come.
    rewardedVideoAdCallbackAction = {};
    log("HandleRewardedAdFailedToShow event received with message: " + message);
    if (Tallyra* sdk = sdk_.get()) sdk->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnAdmobPaid(const vendors::admob::AdValue& value) {
    log("Admob Ad Paid.");
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    // The paid event marks an ad as showing; OnAdmobClosed clears the mark again.
    sdk->fullScreen.AdShowingAtTheMoment = true;
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logAdmobData(Status::AdPaid, Format::RewardedVideo,
                               sdk->fullScreen.Placeholder_RV, sdk->fullScreen.RV_subPlaceholder,
                               &value);
    Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(value, Format::RewardedVideo);
}

// ---- MAX events

void RVManager::RetryLoad() {
    // The retry runs the full loadRewardedVideoAds, so the device gate and the network switches
    // are checked again when the delay ends, and AdMob is asked too if it is switched on.
    retryDelay = AdManagerRules::NextRetryDelay(retryAttempt);
    engine::Ref<RVManager> self(this);
    Invoke("loadRewardedVideoAds", retryDelay, [self] {
        if (auto* m = self.get()) m->loadRewardedVideoAds();
    });
}

void RVManager::OnRewardedAdLoadedEvent(const std::string&, const vendors::max::AdInfo& adInfo) {
    log("HandleRewardedVideoAdLoaded event received with Network:" + adInfo.NetworkName);
}

void RVManager::OnRewardedAdLoadFailedEvent(const std::string&, const vendors::max::ErrorInfo&) {
    log("HandleRewardedAdFailedToLoad event received");
    RetryLoad();
}

// Nothing is left to do here, as showRewardedVideoAds has already set maxOnScreen_.
void RVManager::OnRewardedAdDisplayedEvent(const std::string&, const vendors::max::AdInfo&) {}

// Settles a MAX show on the spot, without OnFrame. Reward then hidden finds the completion flag
// set and runs the callback; hidden alone finds it false and the callback is discarded unpaid.
void RVManager::OnRewardedAdHiddenEvent(const std::string&, const vendors::max::AdInfo&) {
    if (!maxOnScreen_) return;  // a repeated close
    maxOnScreen_ = false;
    Tallyra* sdk = sdk_.get();
    log("HandleRewardedVideoAdClosed event received");
    if (sdk) sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    loadRewardedVideoAds();
    if (sdk) sdk->fullScreen.AdShowingAtTheMoment = false;
    if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
        rewardedVideoAdisCompleted = false;
        AdManagerRules::InvokeOnce(rewardedVideoAdCallbackAction);
    }
    // The request is over either way: an unwatched video's callback must not
    // be paid by a later reward.
    rewardedVideoAdCallbackAction = {};
    if (sdk) sdk->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const vendors::max::ErrorInfo&,
                                                 const vendors::max::AdInfo&) {
    // Without this check, a stray MAX failure would discard the callback of an AdMob video, which
    // waits in the same field.
    if (!maxOnScreen_) return;
    maxOnScreen_ = false;
    rewardedVideoAdCallbackAction = {};
    if (Tallyra* sdk = sdk_.get()) sdk->enableOpenAdsWhichWereTemporarilyPaused();
    log("OnRewardedAdFailedToDisplayEvent");
}

void RVManager::OnRewardedAdReceivedRewardEvent(const std::string&, const vendors::max::AdInfo&) {
    // The completion flag also serves AdMob, so a MAX reward with no MAX video on screen must not
    // set it, or it could pay for an unfinished AdMob video.
    if (maxOnScreen_) rewardedVideoAdisCompleted = true;
}

void RVManager::OnAdRevenuePaidEvent(const std::string&, const vendors::max::AdInfo& adInfo) {
    // Done before the SDK check, so the impression is logged even when there is no SDK object; the
    // steps below need its state.
    AdManagerRules::LogMaxAdImpression(adInfo);
    Tallyra* sdk = sdk_.get();
    if (!sdk) return;
    sdk->fullScreen.lastAdShownTime = AdManagerRules::UtcNow();
    sdk->fullScreen.AdShowingAtTheMoment = true;
    Tallyra_AppsFlyer::Instance()->trackMaxRevenue(adInfo, Format::RewardedVideo);
    if (FirebaseManager* firebase = firebase_.get())
        firebase->logMaxAdData(Status::AdPaid, Format::RewardedVideo,
                               sdk->fullScreen.Placeholder_RV, sdk->fullScreen.RV_subPlaceholder,
                               &adInfo);
}

void RVManager::onAdClickedEvent(const std::string&, const vendors::max::AdInfo& adInfo) {
    Tallyra* sdk = sdk_.get();
    FirebaseManager* firebase = firebase_.get();
    // The click is reported under the placement current at this moment, so both the SDK object and
    // the analytics service are needed.
    if (sdk && firebase)
        firebase->logMaxAdData(Status::AdClick, Format::RewardedVideo,
                               sdk->fullScreen.Placeholder_RV, sdk->fullScreen.RV_subPlaceholder,
                               &adInfo);
}
