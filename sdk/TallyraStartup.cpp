// The SDK's start-up on the splash: the held-back main menu, session and play
// days, consent with its fail-safe, the start flag that starts Firebase, the
// one hand-over to the open-ad logic, and leaving the splash.
#include <climits>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Text.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/consent/ConsentInformation.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/AdData.h"
#include "sdk/config/PlaceholderReader.h"

namespace {

// Long garbage in a corrupt preference should not flood the log.
std::string Clip(const std::string& text) {
    constexpr std::size_t kMax = 64;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

}  // namespace

void Tallyra::OnStart() {
    engine::Engine& eng = gameObject().engine();
    // A second SDK object (the splash scene built again) must not count the
    // session again or load a second main menu: the run has started once.
    if (Instance() != this) return;
    LoadSceneForMainMenu();
    session.SDKStartTime = eng.clock().UtcNow();
    reader_.get()->getfromFile();
    log("Start Method Called.");

    float savedTotal = engine::Prefs::GetFloat("userLevelLTV", 0.f);
    if (!std::isfinite(savedTotal) || savedTotal < 0.f) {
        engine::Log::Error("Saved userLevelLTV is not a usable total (" +
                           engine::ToText(savedTotal) + "); counting from 0.");
        savedTotal = 0.f;
    }
    previousOnedayAdRevenueCache = static_cast<double>(savedTotal);
    userLevelLTV = previousOnedayAdRevenueCache;

    session.currentActiveSceneName = scene.SplashSceneName;
    if (!sceneLoadedHooked_) {
        engine::Ref<Tallyra> self(this);
        sceneLoadedToken_ = eng.Scenes().sceneLoaded.Subscribe(
            [self](const std::string& scene, engine::LoadMode mode) {
                if (Tallyra* t = self.get()) t->OnSceneLoaded(scene, mode);
            });
        sceneLoadedHooked_ = true;
    }

    // Only the copy after remote configuration may change these; the local
    // document's values are overwritten here on purpose.
    switches.DoubleBannerAds = false;
    switches.EnableNoInternetCheck = false;
    fullScreen.AdShowingAtTheMoment = false;
    switches.EnableQualityControl = true;
    fullScreen.lastAdShownTime = eng.clock().UtcNow();
    switches.adTimerInter = 0;
    switches.enableFirebaseLogs = true;
    session.AdsSDKInitialized = false;
    switches.UserReviewLevelNo = 3;
    banners.bannerCalledBeforeInit = false;
    banners.bannerHideCallSent = false;
    banners.bigBannerHideCallSent = false;
    banners.bannerBeingShown = false;
    banners.BigbannerBeingShown = false;
    switches.maxWaitToShowOpenAd = 10.f;
    switches.isTestModeEnabled = false;
    banners.OpenAdCheck_BannerBeingShown = false;
    banners.OpenAdCheck_BigBannerBeingShown = false;
    switches.EnableForceUpdate = true;
    session.SDKInitCallSent = false;

    StartRoutine(startSDK());
}

void Tallyra::LoadSceneForMainMenu() {
    if (SceneSwitchasyncOperation) {
        log("SceneSwitchasyncOperation is Not Null.");
        return;
    }
    Tallyra* sdk = Instance();
    const std::string& mainMenu = sdk ? sdk->scene.MainMenuSceneName : scene.MainMenuSceneName;
    SceneSwitchasyncOperation =
        gameObject().engine().Scenes().LoadSceneAsync(mainMenu, engine::LoadMode::Single);
    SceneSwitchasyncOperation->SetAllowSceneActivation(false);
    log("Call sent to Load Main Menu Scene.");
}

engine::Routine Tallyra::startSDK() {
    co_await engine::EndOfFrame{};

    // A corrupt count (negative, or at the top of the range) must not wrap.
    long long saved = engine::Prefs::GetInt("SDKsessionNumber", session.SDKsessionNumber);
    if (saved < 0) saved = 0;
    const long long next = saved >= INT_MAX ? INT_MAX : saved + 1;
    session.SDKsessionNumber = static_cast<std::int32_t>(next);
    engine::Prefs::SetInt("SDKsessionNumber", session.SDKsessionNumber);
    log("User Session No is " + engine::ToText(session.SDKsessionNumber));

    session.UserDayPlayingTheGame = CalculateDaysPlayingGame();

    if (gameObject().engine().app().reachability() != engine::Reachability::None) {
        startConsenting();
        // An answer delivered inside the request needs no fail-safe.
        if (!consentInfoAnswered_) CR_FailSafeForConsent = StartRoutine(FailSafeForConsent());
    } else {
        StartFirebaseInitializations();
    }
}

std::int32_t Tallyra::CalculateDaysPlayingGame() {
    const engine::Clock& clock = gameObject().engine().clock();
    if (!engine::Prefs::HasKey("FirstSessionDate")) {
        // Kept on purpose: the date is saved in ISO 8601 with its UTC offset,
        // a form every locale of the device reads back to the same instant.
        engine::Prefs::SetString(
            "FirstSessionDate",
            engine::Clock::FormatIso8601Local(clock.LocalNow(), clock.UtcOffsetMinutes()));
        log("User Play Day is 0");
        return 0;
    }
    const std::string saved = engine::Prefs::GetString("FirstSessionDate", "");
    const auto first = engine::Clock::ParseIso8601(saved);
    if (!first) {
        // The saved text is left as it is: a later fix of the reader can still
        // recover the real first day.
        log("Exception in Day Calculation : '" + Clip(saved) +
            "' is not a date and time in ISO 8601 form");
        return 0;
    }
    // Both readings are local wall time, as the player's calendar counts days.
    // Truncated toward zero, so a clock set back before the first session
    // gives a negative day.
    const double days = std::trunc(engine::Clock::DaysBetween(first->first, clock.LocalNow()));
    const std::int32_t whole = days >= INT_MAX   ? INT_MAX
                               : days <= INT_MIN ? INT_MIN
                                                 : static_cast<std::int32_t>(days);
    log("User Play Day is " + engine::ToText(whole));
    return whole;
}

void Tallyra::startConsenting() {
    log("Consent Started.");
    vendors::consent::ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = scene.isChildDirected;
    engine::Ref<Tallyra> self(this);
    gameObject().engine().Service<vendors::consent::ConsentInformation>().Update(
        request, [self](const vendors::consent::FormError* error) {
            Tallyra* t = self.get();
            if (!t) return;
            if (error) {
                const std::string message = error->Message;
                t->OnConsentInfoUpdated(&message);
            } else {
                t->OnConsentInfoUpdated(nullptr);
            }
        });
}

engine::Routine Tallyra::FailSafeForConsent() {
    co_await engine::WaitSeconds{5};
    StartFirebaseInitializations();
    ConsentFailSafeApplied = true;
    log("Consent Fail Safe Applied.");
    CR_FailSafeForConsent = {};
}

void Tallyra::OnConsentInfoUpdated(const std::string* error) {
    log("OnConsentInfoUpdated");
    if (ConsentFailSafeApplied) return;
    // A platform that answers twice would otherwise ask for the form twice.
    if (consentInfoAnswered_) return;
    consentInfoAnswered_ = true;
    if (CR_FailSafeForConsent) StopRoutine(CR_FailSafeForConsent);
    CR_FailSafeForConsent = {};

    if (error) {
        log("Error in OnConsentInfoUpdated " + *error);
        StartFirebaseInitializations();
        return;
    }
    // No fail-safe runs over the form: while the player has it open, no ad
    // may load or show, so the start-up waits for the form to close.
    engine::Ref<Tallyra> self(this);
    gameObject()
        .engine()
        .Service<vendors::consent::ConsentInformation>()
        .LoadAndShowConsentFormIfRequired([self](const vendors::consent::FormError* formError) {
            Tallyra* t = self.get();
            if (!t) return;
            if (formError) {
                const std::string message = formError->Message;
                t->OnConsentFormDone(&message);
            } else {
                t->OnConsentFormDone(nullptr);
            }
        });
}

void Tallyra::OnConsentFormDone(const std::string* formError) {
    if (consentFormAnswered_) return;
    consentFormAnswered_ = true;
    log("LoadAndShowConsentFormIfRequired");
    if (formError) engine::Log::Error(*formError);
    // Whether or not the platform lets ads be requested, the start-up goes on:
    // the splash must always be left. What the networks may do with the answer
    // is theirs to learn from the consent platform.
    StartFirebaseInitializations();
}

void Tallyra::ATTStatusRecieved(std::int32_t status) {
    if (status != 100) {
        if (Tallyra* sdk = Instance()) sdk->StartFirebaseInitializations();
    }
    log("ByeBrew Initiated...");
}

void Tallyra::StartFirebaseInitializations() {
    StartFirebaseInitialization = true;
}

void Tallyra::startFirebaseBackupCoroutine() {
    if (CR_OpenAdBackUpIfFireBaseFails) StopRoutine(CR_OpenAdBackUpIfFireBaseFails);
    CR_OpenAdBackUpIfFireBaseFails = StartRoutine(StartOpenAdLogic_cr(5));
}

engine::Routine Tallyra::StartOpenAdLogic_cr(float delayInSeconds) {
    co_await engine::WaitSeconds{delayInSeconds};
    log("Firebase Fail Safe Applied.");
    // This routine is the fail-safe the hand-over stops; it is ending anyway.
    CR_OpenAdBackUpIfFireBaseFails = {};
    StartOpenAdLogic("Call from Timer Logic");
}

void Tallyra::StartOpenAdLogic(const std::string& msg) {
    FirebaseManager* firebase = firebase_.get();
    if (firebase->canCallStartUpScene) {
        if (!RaiseOpenAdsStartFlag()) {
            // Kept on purpose: the splash is always left. Without an open-ad
            // manager nobody else would leave it, so it is left here.
            engine::Log::Error("OpenAdsManager is missing; leaving the splash directly.");
            setMainmenuScene("NoOpenAdsManager");
        }
        firebase->canCallStartUpScene = false;
        log("CanCallStartupScene from " + msg);
    } else {
        log("Cannot Call StartOpenAdLogic because of the check.: " + msg);
    }
    if (CR_OpenAdBackUpIfFireBaseFails) StopRoutine(CR_OpenAdBackUpIfFireBaseFails);
    CR_OpenAdBackUpIfFireBaseFails = {};
}

void Tallyra::setMainmenuScene(const std::string& place) {
    // Already there (the game's own splash got there first): the connectors
    // stay off and the buffer is not replayed in this run.
    if (gameObject().engine().Scenes().activeSceneName() == scene.MainMenuSceneName) return;
    if (!SceneSwitchasyncOperation) {
        log("Setting Main Menu Error : SceneSwitchasyncOperation is Null from " + place);
        return;
    }
    SceneSwitchasyncOperation->SetAllowSceneActivation(true);
    log("Call sent to Show MainMenu from " + place);
    EnableByteBrewAndAppsFlyer();
}

bool Tallyra::isSceneMainMenu() const {
    OpenAdsManager* openAds = openAds_.get();
    return openAds && openAds->mainMenuSet;
}

bool Tallyra::RaiseOpenAdsStartFlag() {
    OpenAdsManager* openAds = openAds_.get();
    if (!openAds) return false;
    openAds->StartOpenAdLogic = true;
    return true;
}

void Tallyra::EnableByteBrewAndAppsFlyer() {
    connectorsSwitchedOn_ = true;
    log("Byte Brew Prefab Setting isEnabled is " + engine::ToText(scene.EnableByteBrew) +
        " and AppsFlyer Prefab Setting isEnabled is " + engine::ToText(scene.EnableAppsflyer));

    // A connector whose object is already active counts as switched on
    // before: it is neither activated nor initialised a second time.
    if (!scene.EnableByteBrew ||
        (scene.ByteBrewHelperObj && scene.ByteBrewHelperObj->activeSelf())) {
        log("ByteBrew is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE "
            "it.");
    } else if (!scene.ByteBrewHelperObj) {
        engine::Log::Error("ByteBrew's object is missing from the SDK object.");
    } else {
        scene.ByteBrewHelperObj->SetActive(true);
        log("ByteBrew Enabled");
        if (byteBrewHelperRemoteFuntion && !callByteBrewRemoteOnce) {
            // Handed over once, whether or not the connector is there to take it.
            callByteBrewRemoteOnce = true;
            if (ByteBrewHelper* helper = ByteBrewHelper::Instance)
                helper->setRemoteConfigOnSuccess(byteBrewHelperRemoteFuntion);
            log("ByteBrew Remote is Set.");
        }
    }

    if (!scene.EnableAppsflyer || (scene.AppsFlyerObj && scene.AppsFlyerObj->activeSelf())) {
        log("AppsFlyer is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE "
            "it.");
    } else {
        if (scene.AppsFlyerObj) {
            scene.AppsFlyerObj->SetActive(true);
        } else {
            engine::Log::Error("AppsFlyer's object is missing from the SDK object.");
        }
        Tallyra_AppsFlyer::Instance()->initAppsFlyer();
        log("AppsFlyer Enabled");
    }

    pushBufferData();
}

void Tallyra::pushBufferData() {
    log("Buffer Data List Size is " + engine::ToText(static_cast<int>(adDataList.size())));
    // Taken out first: a report may buffer again, and that record must wait
    // for the next replay rather than be lost when the list is cleared.
    auto records = std::move(adDataList);
    adDataList.clear();
    for (const auto& record : records) {
        if (!record) continue;
        engine::Log::Debug(std::string("Ad Status: ") + ToString(record->AdStatus()) +
                           ", Ad Format: " + ToString(record->AdFormat()) +
                           ", Placeholder: " + ToString(record->PlaceholderName()));
        const auto& admob = record->AdmobData();
        const auto& max = record->MaxAdData();
        if (admob && !max) {
            if (scene.EnableAppsflyer)
                Tallyra_AppsFlyer::Instance()->trackAdmobRevenue(*admob, record->AdFormat());
            if (scene.EnableByteBrew) ReplayToByteBrew(record);
            log("Buffer Entry Admob Done");
        } else if (max && !admob) {
            log("Buffer Entry Max Done");
            if (scene.EnableAppsflyer)
                Tallyra_AppsFlyer::Instance()->trackMaxRevenue(*max, record->AdFormat());
            if (scene.EnableByteBrew) ReplayToByteBrew(record);
        }
    }
}

void Tallyra::ReplayToByteBrew(const std::shared_ptr<AdData>& record) {
    // Records already waiting go first, so ByteBrew hears them in buffer order.
    byteBrewBacklog_.push_back(record);
    DrainByteBrewBacklog();
}

void Tallyra::DrainByteBrewBacklog() {
    ByteBrewHelper* helper = ByteBrewHelper::Instance;
    if (!helper) return;
    // Asked of ByteBrew itself: the connector's own test would start ByteBrew
    // again on every frame this waits.
    // A ByteBrew that throws is one that has not started yet: the records
    // stay queued for a later frame instead of ending the app.
    try {
        if (!gameObject().engine().Service<vendors::bytebrew::ByteBrew>().IsByteBrewInitialized())
            return;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ByteBrew could not be asked whether it has started (") +
                           e.what() + "); buffered revenue waits");
        return;
    }
    auto records = std::move(byteBrewBacklog_);
    byteBrewBacklog_.clear();
    for (const auto& record : records) {
        if (record->IsAdmobOnly()) {
            helper->logAdmobData(record->AdStatus(), record->AdFormat(),
                                 ToString(record->PlaceholderName()), record->SubPlaceholder(),
                                 record->AdmobData().get());
        } else if (record->IsMaxOnly()) {
            helper->logMaxAdData(record->AdStatus(), record->AdFormat(),
                                 ToString(record->PlaceholderName()), record->SubPlaceholder(),
                                 record->MaxAdData().get());
        }
    }
}

void Tallyra::CheckOpenAdsOnResume() {
    if (OpenAdsManager* openAds = openAds_.get()) openAds->checkForOpenAdsOnStateChanged(true);
}
