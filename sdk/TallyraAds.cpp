// Initialisation of the ad side and the public ad calls of the SDK object:
// every show call applies its gates in a fixed order before it hands over to
// the format manager, and refuses with its own log line or toast.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdSize.h"
#include "platform/vendors/android/JavaBridge.h"
#include "platform/vendors/max/BannerPosition.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/AdManagerRules.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/AdmobRVInter.h"
#include "sdk/ads/InterestitialsManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/RVManager.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/PlaceholderReader.h"
#include "sdk/device/GooglePlayReviewManager.h"

namespace {

// A scene without one of the format managers: the call fails the way a call
// into a missing object fails, so the show call's own catch reports it and
// nothing reaches the game.
[[noreturn]] void MissingManager(const std::string& name) {
    // The text ends up behind the prefix of the show call's catch, so a scene without the AdMob
    // manager logs "Exception While Showing Banner AdmobBanners does not exist."
    throw std::runtime_error(name + " does not exist.");
}

// Without a store-review manager the review system counts as switched off.
bool InAppReviewEnabled() {
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
    return review && review->EnableInAppReview;
}

// For the free helpers, which have no SDK object at hand; the member functions reach the engine
// through gameObject() instead.
engine::Engine& CurrentEngine() {
    return engine::Engine::Current();
}

// Every state other than None counts as online. This is what the platform reports about the
// connection, not proof that an ad server can be reached.
bool NetworkReachable() {
    return CurrentEngine().app().reachability() != engine::Reachability::None;
}

// Takes a pointer to the member that holds the section's name, so the name is read from the live
// reader at the time of the call. Without a reader the result is empty: PassBannerGates logs that
// and refuses, while showRVInter turns it into an exception.
std::optional<Placeholder> Section(std::string PlaceholderReader::*name) {
    PlaceholderReader* reader = PlaceholderReader::Instance();
    if (!reader) return std::nullopt;
    return reader->getPlceHolderObj(reader->*name);
}

}  // namespace

// ---- gates shared by the show calls

namespace {

// EnableQualityAdjuster and DisableSDKOnLowMemory both on and the device
// graded Poor: the SDK stops serving.
bool PoorDeviceGateHolds(Tallyra& sdk) {
    // Without a Firebase manager the gate counts as open. The log line is written on every call
    // that finds the gate closed, so initAdsSDKs, which can ask twice, can log it twice.
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (!firebase || !AdManagerRules::PoorDeviceGateApplies(*firebase)) return false;
    sdk.log("Device Quality Poor : SDK Working Stopped.");
    return true;
}

// A full-screen request before initialisation is an integration error the
// app's authors must see at once, so the app ends.
void QuitNotInitialized(Tallyra& sdk) {
    // Logged before Quit so that the reason is on record when the app ends. The callers still
    // return a refusal of their own right afterwards.
    sdk.log("!!!!SDK is not Initialized. Make sure you have called init funtion.!!!");
    CurrentEngine().app().Quit();
}

}  // namespace

// ---- initialisation

void Tallyra::initTallyra(vendors::admob::AdPosition AdmobBannerPosition,
                          vendors::max::BannerPosition bannerPosition,
                          bool /*isDefaultBannerAdaptive*/) {
    // The flag is set part of the way through initAdsSDKs, not here. A call that throws while
    // quality control starts or review data loads leaves it false, so initialisation can be tried
    // again; once it is set, further calls do nothing.
    if (runOnce) return;
    engine::Log::Debug("SDK VERSION: " + sdkVersion);
    // The positions are kept in two places: here as the fallback, and in each manager that exists.
    // The start-up banner in initAdsSDKs asks the manager first and falls back to these values.
    banners.currentMaxBannerPosition = bannerPosition;
    banners.currentAdmobBannerPosition = AdmobBannerPosition;
    if (MaxBanners* max = maxBanners_.get()) max->CurrentSimpleBannerPosition = bannerPosition;
    if (AdmobBanners* admob = admobBanners_.get()) {
        admob->CurrentSimpleBannerPosition = AdmobBannerPosition;
        admob->CurrentSimpleBannerSize = vendors::admob::AdSize::Banner();
    }
    initAdsSDKs();
}

// Runs in a fixed order: quality control, review data, update check, the two session flags, then
// the start-up banner. The flags come before the banner and the callback, so code run from the
// callback already finds the SDK initialised.
void Tallyra::initAdsSDKs() {
    engine::Engine& e = gameObject().engine();
    const bool android = e.app().isAndroid();

    if (switches.EnableQualityControl) {
        // Initialisation catches nothing: a failing plugin reaches the caller,
        // and the ad side stays uninitialised.
        auto& bridge = e.Service<vendors::android::JavaBridge>();
        bridge.CallStatic(vendors::android::JavaBridge::kQualityControl, "create");
        bridge.CallStatic(vendors::android::JavaBridge::kQualityControl, "start");
        log("QC Started");
    }

    // The platform is tested first, so away from Android the device gate is not evaluated and
    // writes no log line.
    if (android && !PoorDeviceGateHolds(*this)) {
        if (GooglePlayReviewManager* review = review_.get()) review->loadData();
    }

    // From here on initTallyra returns at once, even if a later step of this function throws.
    runOnce = true;
    logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);

    // Three outcomes: switched off, which is logged; Android with the device gate open, which
    // starts the check; and anything else, which skips it without a line of its own.
    if (!switches.EnableForceUpdate) {
        log("App Update is Disabled.");
    } else if (android && !PoorDeviceGateHolds(*this)) {
        startCheckingForAnUpdate();
    }

    session.SDKInitCallSent = true;
    session.AdsSDKInitialized = true;

    // The early request is looked up on the registered instance, which may be null or a different
    // object from this one. That is why the flag is cleared on both further down.
    Tallyra* registered = Instance();
    const bool askedBefore = registered && registered->banners.bannerCalledBeforeInit;
    if (scene.EnableBannerOnInit || askedBefore) {
        log("Show Banner Called Before Init.");
        AdmobBanners* admob = admobBanners_.get();
        MaxBanners* max = maxBanners_.get();
        // Replays the placement, sub-placeholder and expandable setting held in banners.
        // ShowBanner catches standard exceptions itself, so a missing manager costs the banner but
        // does not stop the rest of initialisation.
        ShowBanner(banners.Placeholder_Banner, banner_subPlaceholder(),
                   admob ? admob->CurrentSimpleBannerSize : vendors::admob::AdSize::Banner(),
                   admob ? admob->CurrentSimpleBannerPosition : banners.currentAdmobBannerPosition,
                   max ? max->CurrentSimpleBannerPosition : banners.currentMaxBannerPosition,
                   banners.mBannerExpandable);
        if (registered) registered->banners.bannerCalledBeforeInit = false;
        banners.bannerCalledBeforeInit = false;
        if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    }

    // The saved preference replaces whatever the switch held before. Just the value 1 turns the
    // check on; a missing entry reads as 0 and leaves it off. The banner above is unaffected,
    // because banner requests use checkForInternetOnly.
    switches.EnableNoInternetCheck = engine::Prefs::GetInt("EnableNoInternetCheck", 0) == 1;
    log("Internet Check Value is " + engine::ToText(switches.EnableNoInternetCheck));
}

// initAdsSDKs looks at the callback while it runs, so it has to be set before initTallyra to be
// seen there. A second call replaces the first callback.
void Tallyra::setSDKInitCallback(std::function<void()> _sdkInitCallBack) {
    SDKInitSuccessCallback = std::move(_sdkInitCallBack);
}

// ---- show calls

namespace {

// What tells a banner request from a medium-rectangle one on its way through
// the gates: the log lines, the section and member read, and whether the SDK
// must be initialised.
struct BannerGates {
    const char* offline;
    bool needsInit;
    // Pointers to members rather than values: the table is constant, while the reader and its
    // sections are looked up anew for each request.
    std::string PlaceholderReader::*sectionName;
    AdType Placeholder::*format;
    const char* missing;
    const char* disabled;
    // A function rather than a fixed text, because the simple banner's line contains numbers known
    // only at the time of the request. The lambdas in the tables capture nothing, which lets them
    // convert to this plain pointer.
    std::string (*tooEarly)(const AdType& format, std::int32_t session);
};

// needsInit is false, so a banner requested before initialisation goes on to the later gates
// instead of ending the app.
const BannerGates kSimpleBannerGates{
    "No Internet to Show Banner Ads",
    false,
    &PlaceholderReader::SimpleBannerPlaceHolder,
    &Placeholder::SimpleBanner,
    "Banners Json Object is Null. Check JSON",
    "Banners are Disabled from Json",
    [](const AdType& banner, std::int32_t session) {
        // With StartFromSession 3 in session 2 the line ends in "Session Number.3/2": the required
        // session first, then the current one.
        return "Banners Cannot be Shown Due to Session Number." +
               engine::ToText(banner.StartFromSession) + "/" + engine::ToText(session);
    },
};

// needsInit is true here, so a medium rectangle requested before initialisation ends the app
// through QuitNotInitialized.
const BannerGates kMedRectGates{
    "No Internet to Show MRect Banner Ads",
    true,
    &PlaceholderReader::MrectPlaceHolder,
    &Placeholder::MedRect,
    "MedRect Json Object is Null. Check JSON",
    "MedRect are Disabled from Json",
    [](const AdType&, std::int32_t) {
        return std::string("MedRect Cannot be Shown Due to Session Number.");
    },
};

// The gates in their order: network, poor device, the request recorded,
// initialisation (medium rectangles only), section, enabled, session. The
// first that refuses logs its line; the format's settings when all pass.
std::optional<AdType> PassBannerGates(Tallyra& sdk, const BannerGates& gates,
                                      const std::function<void()>& record) {
    // The plain network test, not checkForNoInternetDialog: a banner request must not open the
    // dialog or slow the game.
    if (!sdk.checkForInternetOnly()) {
        sdk.log(gates.offline);
        return std::nullopt;
    }
    if (PoorDeviceGateHolds(sdk)) return std::nullopt;
    // Requests refused above leave the previously recorded placement in place. Those refused below
    // have already replaced it, so the recorded placement is that of the last request to get this
    // far, not of the last banner shown.
    record();
    if (gates.needsInit && !sdk.session.AdsSDKInitialized) {
        QuitNotInitialized(sdk);
        return std::nullopt;
    }
    const std::optional<Placeholder> section = Section(gates.sectionName);
    if (!section) {
        sdk.log(gates.missing);
        return std::nullopt;
    }
    // Refers into the local section, so it is valid only until this function returns; the return
    // at the end copies the settings out.
    const AdType& format = (*section).*gates.format;
    if (!format.Enabled) {
        sdk.log(gates.disabled);
        return std::nullopt;
    }
    // The starting session itself is allowed: with StartFromSession 3, sessions 1 and 2 are
    // refused and session 3 passes.
    if (sdk.session.SDKsessionNumber < format.StartFromSession) {
        sdk.log(gates.tooEarly(format, sdk.session.SDKsessionNumber));
        return std::nullopt;
    }
    return format;
}

}  // namespace

// Runs the shared gates, then hands over to one manager chosen by the configured network. The size
// and the expandable flag reach AdMob alone; MAX gets its own position type and the adaptive
// setting. Refusals and standard exceptions end in the log, so the caller gets no sign of them.
void Tallyra::ShowBanner(Placeholders BannerAdPlaceholderName, const std::string& subPlaceholder,
                         const vendors::admob::AdSize& AdmobAdsize,
                         vendors::admob::AdPosition AdmobAdPosition,
                         vendors::max::BannerPosition bannerPosition, bool isBannerExpandable) {
    try {
        // The lambda captures by reference, which works because PassBannerGates calls it before
        // returning and does not keep it.
        const std::optional<AdType> banner = PassBannerGates(*this, kSimpleBannerGates, [&] {
            banners.Placeholder_Banner = BannerAdPlaceholderName;
            Setbanner_subPlaceholder(subPlaceholder);
            banners.mBannerExpandable = isBannerExpandable;
        });
        if (!banner) return;
        if (banner->bannerNetwork() == AdType::AdNetwork::AdMob) {
            AdmobBanners* admob = admobBanners_.get();
            if (!admob) MissingManager("AdmobBanners");
            admob->ShowBanner(AdmobAdsize, AdmobAdPosition, isBannerExpandable, banner->Adaptive);
            return;
        }
        // Every network other than AdMob ends up here, so MAX is the default route.
        MaxBanners* max = maxBanners_.get();
        if (!max) MissingManager("MaxBanners");
        max->ShowBanner(bannerPosition, banner->Adaptive);
    } catch (const std::exception& error) {
        log(std::string("Exception While Showing Banner ") + error.what());
    }
}

// Follows the same path as ShowBanner but records into the big-banner fields, so the two formats
// do not overwrite each other's last placement.
void Tallyra::showBigBanner(Placeholders BannerAdPlaceholderName, const std::string& subPlaceholder,
                            vendors::admob::AdPosition AdmobAdPosition,
                            vendors::max::AdViewPosition bannerPosition) {
    try {
        const std::optional<AdType> medRect = PassBannerGates(*this, kMedRectGates, [&] {
            banners.Placeholder_BigBanner = BannerAdPlaceholderName;
            SetBigbanner_subPlaceholder(subPlaceholder);
        });
        if (!medRect) return;
        if (medRect->bannerNetwork() == AdType::AdNetwork::AdMob) {
            AdmobBanners* admob = admobBanners_.get();
            if (!admob) MissingManager("AdmobBanners");
            admob->showBigBanner(AdmobAdPosition);
            return;
        }
        MaxBanners* max = maxBanners_.get();
        if (!max) MissingManager("MaxBanners");
        max->showBigBanner(bannerPosition);
    } catch (const std::exception& error) {
        log(std::string("Exception While Showing BigBanner ") + error.what());
    }
}

// A false result covers refusals by the gates, a missing manager and a standard exception. The
// gates here do not call interAdClosed when they refuse, so a caller that continues the game from
// that callback must also act on false.
bool Tallyra::ShowInterestitial(Placeholders placeHolderName, const std::string& subPlaceholder,
                                std::function<void()> interAdClosed) {
    try {
        // This can be true while offline: with EnableNoInternetCheck off the request goes on to
        // the manager without a connection.
        if (!checkForNoInternetDialog()) {
            log("No Internet to Show Inter Ads");
            return false;
        }
        if (PoorDeviceGateHolds(*this)) return false;
        fullScreen.Placeholder_Inter = placeHolderName;
        SetInter_subPlaceholder(subPlaceholder);
        log(std::string("Trying to show ad for ") + ToString(placeHolderName));
        if (!session.AdsSDKInitialized) {
            QuitNotInitialized(*this);
            return false;
        }
        InterestitialsManager* manager = interstitials_.get();
        if (!manager) MissingManager("InterestitialsManager");
        return manager->ShowInterestitial(std::move(interAdClosed));
    } catch (const std::exception& error) {
        log(std::string("Exception While Showing Inter ") + error.what());
        return false;
    }
}

// Returns nothing, so the user learns of a failed request through a toast. When a gate here
// refuses, neither callback is called.
void Tallyra::showRewardedVideoAds(Placeholders placeHolderName, const std::string& subPlaceholder,
                                   std::function<void()> rewardedAdCompleted,
                                   std::function<void()> rewardedFailedCallback) {
    try {
        // Recorded before any gate, unlike interstitials, so the fields hold the latest request
        // even when it is refused.
        fullScreen.Placeholder_RV = placeHolderName;
        SetRV_subPlaceholder(subPlaceholder);
        log(std::string("Trying to show ad for ") + ToString(placeHolderName));
        // Either flag is enough to pass; the app quits only when both are false. ShowInterestitial
        // is stricter and tests AdsSDKInitialized alone.
        if (!session.SDKInitCallSent && !session.AdsSDKInitialized) {
            QuitNotInitialized(*this);
            return;
        }
        if (PoorDeviceGateHolds(*this)) return;
        if (!checkForNoInternetDialog()) {
            _ShowAndroidToastMessage(
                "Rewarded Videos are Not Available. Check your Internet Connection.");
            return;
        }
        RVManager* manager = rewardedVideos_.get();
        if (!manager) {
            log("RV MANAGER IS NULL.");
            MissingManager("RVManager");
        }
        // The callbacks are moved into the manager and must not be used here afterwards, whatever
        // it returns.
        if (!manager->showRewardedVideoAds(std::move(rewardedAdCompleted),
                                           std::move(rewardedFailedCallback))) {
            _ShowAndroidToastMessage(
                "Rewarded Videos are Not Available. Check your internet connection.");
        }
    } catch (const std::exception& error) {
        log(std::string("Exception While Showing RVs ") + error.what());
    }
}

// Rewarded interstitials have two routes: AdMob's own format if the configuration selects it,
// otherwise an ordinary rewarded video. The gates run before the configuration is read, so an
// offline user gets the toast even when the format is disabled.
void Tallyra::showRVInter(Placeholders placeHolderName, const std::string& subPlaceholder,
                          std::function<void()> rewardedAdCompleted,
                          std::function<void()> rewardedFailedCallback) {
    try {
        fullScreen.Placeholder_RVInter = placeHolderName;
        SetRVInter_subPlaceholder(subPlaceholder);
        if (!session.SDKInitCallSent && !session.AdsSDKInitialized) {
            QuitNotInitialized(*this);
            return;
        }
        if (PoorDeviceGateHolds(*this)) return;
        if (!checkForNoInternetDialog()) {
            _ShowAndroidToastMessage(
                "Rewarded Videos are Not Available. Check your internet connection.");
            return;
        }
        const std::optional<Placeholder> section = Section(&PlaceholderReader::RVInterPlaceholder);
        // Thrown for the catch below, so a missing section is logged as an exception and does not
        // reach the game.
        if (!section) throw std::runtime_error("The RVInters section does not exist.");
        const AdType& rvInter = section->RVInter;
        if (!rvInter.Enabled) {
            log("Rewarded Inters are Nor Admob or They are Not Enabled.");
            return;
        }
        if (rvInter.rvInterOnAdmob()) {
            AdmobRVInter* manager = rewardedInterstitials_.get();
            if (!manager) MissingManager("AdmobRVInter");
            if (!manager->showAdmobRVInter(placeHolderName, std::move(rewardedAdCompleted),
                                           std::move(rewardedFailedCallback))) {
                _ShowAndroidToastMessage(
                    "Rewarded Videos are Not Available. Check your Internet Connection.");
            }
            return;
        }
        // The fallback records the placement for rewarded videos as well and passes through that
        // call's gates again. The callbacks are still intact here, because the AdMob branch that
        // moves them returns before this point.
        showRewardedVideoAds(placeHolderName, subPlaceholder, std::move(rewardedAdCompleted),
                             std::move(rewardedFailedCallback));
    } catch (const std::exception& error) {
        log(std::string("Exception While Showing RV Inter ") + error.what());
    }
}

// ---- hide and availability. A manager missing from the scene has nothing to
// hide and nothing available; that is said, not thrown at the caller.

void Tallyra::hideBanner() {
    AdmobBanners* admob = admobBanners_.get();
    MaxBanners* max = maxBanners_.get();
    // Like the other hide and availability calls, it catches nothing: a
    // missing manager is the caller's exception.
    if (!admob) MissingManager("AdmobBanners");
    // Both managers are checked before either is used, so a missing one leaves both banners as
    // they were rather than hiding just one.
    if (!max) MissingManager("MaxBanners");
    // Both networks are told to hide, since nothing here keeps track of which one showed the
    // banner.
    admob->hideBanner();
    max->hideBanner();
}

void Tallyra::hideBigBanner() {
    AdmobBanners* admob = admobBanners_.get();
    MaxBanners* max = maxBanners_.get();
    if (!admob) MissingManager("AdmobBanners");
    if (!max) MissingManager("MaxBanners");
    // As in hideBanner, both checks have to come before the first hide.
    admob->hideBigBanner();
    max->hideBigBanner();
}

bool Tallyra::isInterestitialAvailable(Placeholders placeholder, bool loadNewRV) {
    InterestitialsManager* manager = interstitials_.get();
    if (!manager) MissingManager("InterestitialsManager");
    return manager->isInterestitialReadyToShow(placeholder, loadNewRV);
}

bool Tallyra::isRewardedVideoAvailable(Placeholders placeholder, bool loadNewInter) {
    RVManager* manager = rewardedVideos_.get();
    if (!manager) MissingManager("RVManager");
    return manager->isRewardedVideoAdAvailable(placeholder, loadNewInter);
}

bool Tallyra::isRewardedInterestitialAvailble() {
    AdmobRVInter* manager = rewardedInterstitials_.get();
    if (!manager) MissingManager("AdmobRVInter");
    return manager->isRewardedIntertitialAvailable();
}

// ShowInterestitial does not make this check itself, so a caller that wants the pause between ads
// has to ask here.
bool Tallyra::canShowInterBecauseOfTimeCheck() {
    const double elapsed = std::chrono::duration<double>(gameObject().engine().clock().UtcNow() -
                                                         fullScreen.lastAdShownTime)
                               .count();
    // Strictly greater: with adTimerInter at 30, exactly 30 seconds gives false and 30.5 gives
    // true. If the stored time lies ahead of the clock, elapsed is negative and the answer is
    // false for any timer of zero or more.
    const bool result = elapsed > static_cast<double>(switches.adTimerInter);
    log("LastAdShow Time: " + engine::ToText(elapsed) + "/" +
        engine::ToText(switches.adTimerInter) + " So Returning: " + engine::ToText(result));
    return result;
}

bool Tallyra::checkForInternetOnly() {
    return NetworkReachable();
}

// True means the request may go on, not that there is a connection. Online gives true; offline
// gives true with the check switched off, and false with it on, in which case the dialog is opened
// if the scene has one.
bool Tallyra::checkForNoInternetDialog() {
    if (NetworkReachable()) {
        log("Network Aavailable.");
        return true;
    }
    // Comes before the switch is tested, so the event is sent even where the dialog is turned off.
    // Clearing the flag first keeps later offline requests from sending it again.
    if (logNoInternetOnceOnly) {
        logNoInternetOnceOnly = false;
        logEvent("NoInternetConnection");
    }
    if (!switches.EnableNoInternetCheck) return true;
    if (!scene.NoInternetDialog) {
        // Slowing the game with no dialog to retry from would leave it
        // crawling for good; the request is refused at normal speed instead.
        engine::Log::Error("The no-internet dialog is missing; the request is refused.");
        return false;
    }
    // The speed to go back to is that of the panels still open beneath the
    // dialog (a panel may have paused the game), never the dialog's own 0.1.
    scene.NoInternetDialog->SetActive(true);
    // The dialog's pointer identifies the hold, and disableNoInternetDialog releases by the same
    // pointer. Changing the key in one place would leave the game at a tenth of its speed.
    gameObject().engine().Service<engine::TimeScaleHolds>().Hold(scene.NoInternetDialog.get(),
                                                                 0.1f);
    return false;
}

void Tallyra::disableNoInternetDialog() {
    // Ends the hold taken in checkForNoInternetDialog. Hiding the dialog by other means would
    // leave that hold in place.
    gameObject().engine().Service<engine::TimeScaleHolds>().Release(scene.NoInternetDialog.get());
    if (scene.NoInternetDialog) scene.NoInternetDialog->SetActive(false);
}

void Tallyra::_ShowAndroidToastMessage(const std::string& message) {
    // A toast is optional: with no engine or no current activity the message is dropped silently.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return;
    auto& bridge = e->Service<vendors::android::JavaBridge>();
    vendors::android::JavaRef activity = bridge.CurrentActivity();
    if (!activity) return;
    // activity and message are captured by value, because the caller's string may be gone when the
    // task runs. The bridge is an engine service and is captured by reference.
    activity->RunOnUiThread([&bridge, activity, message] {
        // The task runs on its own, after the show call has returned, so a
        // failing toast is reported here rather than lost or thrown.
        try {
            vendors::android::JavaValue toast = bridge.CallStatic(
                vendors::android::JavaBridge::kToast, "makeText",
                {activity, message, vendors::android::JavaBridge::kToastLengthShort});
            // The bridge returns a variant, so show is called only if it holds a Java reference
            // and that reference is not null.
            if (auto* object = std::get_if<vendors::android::JavaRef>(&toast); object && *object) {
                (*object)->Call("show");
            }
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Toast failed: ") + error.what());
        }
    });
}

// Both parts are optional: an empty message or a null exception is left out, and with neither
// nothing is logged.
void Tallyra::LogException(const std::exception* e, const std::string& msg) {
    if (!msg.empty()) log("Exception Helper Message: " + msg);
    if (e) log(std::string("Exception: ") + e->what());
}

void Tallyra::enabelRVInterAds() {
    if (!scene.RVInterObj) {
        engine::Log::Error("RVInterObj is missing; rewarded interstitials cannot be enabled.");
        return;
    }
    scene.RVInterObj->SetActive(true);
}

// ---- review entry

bool Tallyra::ShowRateUsDialog(std::int32_t currentGameLevel) {
    // The tests run from general to specific, and true is returned only after the store review has
    // been requested or the dialog activated. A true result does not mean that the user rated the
    // app.
    if (PoorDeviceGateHolds(*this)) return false;
    if (!InAppReviewEnabled()) {
        log("Review System is Disabled.");
        return false;
    }
    log("Review System is Enabled. Starting Review Logic.");
    // Any non-zero value blocks the dialog, not just 1. A fresh installation has no entry and
    // reads as 0.
    if (getUserReviewValue() != 0) {
        log("Cannot Show Review, Already done by User.");
        return false;
    }
    // An exact match, not a minimum: with UserReviewLevelNo 5, level 5 asks for the review while
    // level 6 logs "6/5" and returns false.
    if (currentGameLevel == switches.UserReviewLevelNo) {
        log("Level Matched.Trying to Show Rating Dialog");
        if (switches.byPassCutomRateUsDialog) {
            // At once, not through the next frame's flag.
            OpenStoreReview();
            return true;
        }
        if (!scene.RateUsDialog) {
            // Nothing was opened, so the caller must not hear that it was.
            engine::Log::Error("RateUsDialog is not set; no rating dialog is shown.");
            return false;
        }
        scene.RateUsDialog->SetActive(true);
        return true;
    }
    log("Level Not Matched.Rating Dialog will not be shown." + engine::ToText(currentGameLevel) +
        "/" + engine::ToText(switches.UserReviewLevelNo));
    return false;
}

void Tallyra::setUserReviewValue(std::int32_t value) {
    // Saved in the preferences, so the answer survives a restart. getUserReviewValue must use the
    // same key.
    engine::Prefs::SetInt("userhasreviewed", value);
}

std::int32_t Tallyra::getUserReviewValue() {
    return engine::Prefs::GetInt("userhasreviewed", 0);
}

void Tallyra::openReviewDialogByGoogle() {
    // Raises a flag and opens nothing itself; ShowRateUsDialog avoids this route because it needs
    // the review at once.
    flg_openGoogleReviewDialog = true;
}

// ---- forwards

void Tallyra::logEvent(const std::string& eventName) {
    // This and the forwards below need firebase_ to be set. Unlike the show calls, they do not
    // test for a missing manager.
    firebase_.get()->logEvent(eventName);
}

void Tallyra::logEventWithIntValueParameter(const std::string& eventName,
                                            const std::string& parameterName,
                                            std::int32_t parameterValue) {
    firebase_.get()->logEventWithIntValueParameter(eventName, parameterName, parameterValue);
}

void Tallyra::logEventWithStringValueParameter(const std::string& eventName,
                                               const std::string& parameterName,
                                               const std::string& parameterValue) {
    firebase_.get()->LogEventWithStringValueParameter(eventName, parameterName, parameterValue);
}

std::int64_t Tallyra::getRemoteLong(const std::string& key, std::int64_t DefaultValue) {
    return firebase_.get()->GetRemoteLong(key, DefaultValue);
}

bool Tallyra::getRemoteValuebool(const std::string& key, bool DefaultValue) {
    return firebase_.get()->GetRemoteValueBool(key, DefaultValue);
}

double Tallyra::getValueDouble(const std::string& key, double DefaultValue) {
    return firebase_.get()->GetRemoteValueDouble(key, DefaultValue);
}

std::string Tallyra::getValueString(const std::string& key, const std::string& DefaultValue) {
    return firebase_.get()->GetRemoteValueString(key, DefaultValue);
}

// The first function is given the defaults map by reference, so it can add the game's own entries.
// Both are moved on to the Firebase manager and nothing is kept here.
void Tallyra::setFirebaseRemoteFuntionsForGameLogic(
    std::function<void(vendors::firebase::DefaultsMap&)> _customRemoteValuesFuntion,
    std::function<void()> PullGameLogicRemoteFuntion) {
    firebase_.get()->setFirebaseRemoteValuesGameLogicFN(std::move(_customRemoteValuesFuntion),
                                                        std::move(PullGameLogicRemoteFuntion));
}

// Three outcomes: without a helper the function is stored for later; with ByteBrew disabled it is
// dropped after a log line; otherwise the helper receives it and callByteBrewRemoteOnce is set.
void Tallyra::setByteFuntionsForGameLogic(std::function<void()> PullGameLogicRemoteFuntion) {
    ByteBrewHelper* helper = ByteBrewHelper::Instance.get();
    if (!helper) {
        // Only one function is stored, so a second call before the helper exists replaces the
        // first.
        byteBrewHelperRemoteFuntion = std::move(PullGameLogicRemoteFuntion);
        log("ByteBerewHelper Instance Was Null. Will Initialize it Later.");
        return;
    }
    if (!scene.EnableByteBrew) {
        log("ByteBrew is Used but Disabled from Tallyra Prefab. Enable it to avoid major issues.");
        return;
    }
    helper->setRemoteConfigOnSuccess(std::move(PullGameLogicRemoteFuntion));
    callByteBrewRemoteOnce = true;
}
