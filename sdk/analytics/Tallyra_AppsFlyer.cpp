/*
 * Drives the AppsFlyer service from the SDK's switches and keys. The scene object registers itself
 * in OnCreate, and initAppsFlyer then configures and starts the service once, passing listeners
 * that lead back to this object. Ad payments and finished levels go out only after both steps,
 * which Ready() checks. Events beyond the revenue reports also need the LogAFExtraEvents switch.
 * Conversion results and request responses coming back are only logged, while a messaging token is
 * passed on to AppsFlyer.
 */
#include "sdk/analytics/Tallyra_AppsFlyer.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/vendors/appsflyer/AdRevenue.h"

using vendors::appsflyer::AdRevenueData;
using vendors::appsflyer::MediationNetwork;

engine::Ref<Tallyra_AppsFlyer> Tallyra_AppsFlyer::_Instance;

namespace {

// The bare connector handed out while none is on the scene lives as long as
// the engine, so a test's fresh engine never sees the previous one's.
struct AppsFlyerHome : engine::EngineService {
    explicit AppsFlyerHome(engine::Engine&) {}
    std::unique_ptr<Tallyra_AppsFlyer> bare;
};

// Looked up on each call rather than cached, so the service always belongs to the engine running
// now. An engine must be current.
vendors::appsflyer::AppsFlyer& AF() {
    return engine::Engine::Current().Service<vendors::appsflyer::AppsFlyer>();
}

// A conversion value as text: strings as they are, anything else as JSON.
std::string ValueText(const nlohmann::json& v) {
    // Dumping a string as JSON would add quotes around it, and the comparison with Non-organic in
    // onConversionDataSuccess would then never match.
    return v.is_string() ? v.get<std::string>() : engine::DumpJson(v);
}

}  // namespace

// Without an SDK object the extra events count as switched off.
bool Tallyra_AppsFlyer::LogAFExtraEvents() const {
    Tallyra* sdk = sdk_.get();
    return sdk && sdk->switches.LogAFExtraEvents;
}

// Falls back in steps: the registered connector, then the engine's bare one, then nullptr when no
// engine is running. The bare one is created on first use and registered too, until a scene
// object's OnCreate replaces it. Its ObjAddedToScene stays false, so initAppsFlyer and the
// tracking calls on it stop at a log line.
Tallyra_AppsFlyer* Tallyra_AppsFlyer::Instance() {
    if (Tallyra_AppsFlyer* registered = _Instance.get()) return registered;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto& home = e->Service<AppsFlyerHome>();
    if (!home.bare) home.bare = std::make_unique<Tallyra_AppsFlyer>();
    _Instance = home.bare.get();
    return home.bare.get();
}

void Tallyra_AppsFlyer::OnCreate() {
    _Instance = this;
    ObjAddedToScene = true;
    // The object has to outlast scene loads because the started state lives in its fields and the
    // subscribed callbacks lead back to it.
    gameObject().engine().Objects().KeepAcrossLoads(&gameObject());
}

void Tallyra_AppsFlyer::OnFrame() {
    if (callbackNotSet) return;
    // Raised before subscribing, so later frames return at once and the handler is attached no
    // more than once.
    callbackNotSet = true;
    engine::Ref<Tallyra_AppsFlyer> self(this);
    AF().OnRequestResponse.Subscribe([self](vendors::appsflyer::AppsFlyer& sender,
                                            const vendors::appsflyer::RequestEventArgs& e) {
        if (Tallyra_AppsFlyer* connector = self.get())
            connector->AppsFlyerOnRequestResponse(sender, e);
    });
}

void Tallyra_AppsFlyer::initAppsFlyer() {
    Tallyra* sdk = sdk_.get();
    // Three different causes share this one message: no scene object, no SDK object, or AppsFlyer
    // disabled in the scene settings. AppsFlyerInit_Sent stays false here, so a later call can
    // still succeed.
    if (!ObjAddedToScene || !sdk || !sdk->scene.EnableAppsflyer) {
        Tallyra::SdkLog(sdk_.get(), "AppsFlyer Obj is Not Added to Scene.");
        return;
    }
    // AppsFlyer is started once per run; a second start would send a second
    // install session.
    if (AppsFlyerInit_Sent) {
        Tallyra::SdkLog(sdk_.get(), "AppsFlyer is already initialised; repeated call ignored.");
        return;
    }
    callbackNotSet = true;
    auto& af = AF();
    af.setIsDebug(sdk->switches.isTestModeEnabled);
    // For a child-directed app both consents, data usage and ads personalisation, are refused.
    // This has to come before startSDK, so that the first session already carries the refusal.
    if (sdk->scene.isChildDirected) {
        af.enableTCFDataCollection(false);
        af.setConsentData(vendors::appsflyer::ConsentData::ForGDPRUser(false, false));
    }

    // The callbacks hold a Ref and test it on every call instead of capturing this, since the
    // service may call back after the connector is gone.
    engine::Ref<Tallyra_AppsFlyer> self(this);
    vendors::appsflyer::ConversionDataListener listener;
    listener.onConversionDataSuccess = [self](const std::string& data) {
        if (auto* c = self.get()) c->onConversionDataSuccess(data);
    };
    listener.onConversionDataFail = [self](const std::string& error) {
        if (auto* c = self.get()) c->onConversionDataFail(error);
    };
    listener.onAppOpenAttribution = [self](const std::string& data) {
        if (auto* c = self.get()) c->onAppOpenAttribution(data);
    };
    listener.onAppOpenAttributionFailure = [self](const std::string& error) {
        if (auto* c = self.get()) c->onAppOpenAttributionFailure(error);
    };
    // The listener goes in before startSDK, so it is in place when conversion data arrives.
    af.initSDK(sdk->keys.AppsFlyerID, sdk->keys.ItunesID, std::move(listener));

    auto& revenue = engine::Engine::Current().Service<vendors::appsflyer::AdRevenue>();
    revenue.start();
    revenue.setIsDebug(sdk->switches.isTestModeEnabled);
    af.startSDK();

    // Firebase is asked only once, at this point, so it must be usable before initAppsFlyer runs
    // for the uninstall token to be forwarded.
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (firebase && firebase->isFirebaseOkToUse()) {
        engine::Engine::Current().Service<vendors::firebase::Messaging>().TokenReceived.Subscribe(
            [self](vendors::firebase::Messaging& sender,
                   const vendors::firebase::TokenReceivedEventArgs& token) {
                if (auto* c = self.get()) c->OnTokenReceived(sender, token);
            });
    }
    // Set last, so Ready() refuses revenue and level events until the whole start sequence has
    // run.
    AppsFlyerInit_Sent = true;
}

bool Tallyra_AppsFlyer::Ready() {
    if (AppsFlyerInit_Sent && ObjAddedToScene) return true;
    Tallyra::SdkLog(
        sdk_.get(),
        "Either AppsFlyer SDK is not Inited or AppsFlyer Tallyra Obj is Not Placed in Scene");
    return false;
}

void Tallyra_AppsFlyer::SendAdView(FirebaseManager::AdFormats adFormat) {
    // Compares enum positions: formats declared before OpenAd send no ad-view event. Reordering
    // AdFormats would change which ones do.
    if (static_cast<int>(adFormat) < static_cast<int>(FirebaseManager::AdFormats::OpenAd)) return;
    if (!LogAFExtraEvents()) return;
    AF().sendEvent("af_ad_view", {{"ad_type", ToString(adFormat)}});
}

void Tallyra_AppsFlyer::trackAdmobRevenue(const vendors::admob::AdValue& adValue,
                                          FirebaseManager::AdFormats adFormat) {
    if (!Ready()) return;
    // The amount passes through a float before it is widened to double, so about seven significant
    // digits reach AppsFlyer.
    const float revenue = FirebaseManager::AdmobRevenue(adValue);
    AdRevenueData data{"Admob", MediationNetwork::GoogleAdMob, adValue.CurrencyCode,
                       static_cast<double>(revenue)};
    engine::Engine::Current().Service<vendors::appsflyer::AdRevenue>().logAdRevenue(
        data, {{"ad_type", ToString(adFormat)}});
    SendAdView(adFormat);
    Tallyra::SdkLog(sdk_.get(), "MMP Request Data Log Successful for Admob Impression Data");
}

void Tallyra_AppsFlyer::trackMaxRevenue(const vendors::max::AdInfo& impressionData,
                                        FirebaseManager::AdFormats adFormat) {
    if (!Ready()) return;
    // MAX revenue is reported as USD, whereas the AdMob path passes on the currency code of the
    // payment.
    AdRevenueData data{impressionData.NetworkName, MediationNetwork::ApplovinMax, "USD",
                       impressionData.Revenue};
    engine::Engine::Current().Service<vendors::appsflyer::AdRevenue>().logAdRevenue(
        data, {{"ad_unit", impressionData.AdUnitIdentifier}, {"ad_type", impressionData.AdFormat}});
    SendAdView(adFormat);
    Tallyra::SdkLog(sdk_.get(), "MMP Request Data Log Successful for Max Impression Data");
}

void Tallyra_AppsFlyer::logAppsFlyerLevelAchieved(FirebaseManager::LevelStatus levelStatus,
                                                  FirebaseManager::LevelType levelType,
                                                  int currentLevelNumber) {
    if (!Ready()) return;
    // Only completed levels are reported; other statuses return without a log line.
    if (levelStatus != FirebaseManager::LevelStatus::LevelComplete || !LogAFExtraEvents()) return;
    const std::string level = std::to_string(currentLevelNumber);
    AF().sendEvent("af_level_achieved", {{"af_level", level}});
    Tallyra::SdkLog(sdk_.get(), "AF Level Achieve Event Sent with Value " + level);
    // The level number is also built into a second event name: finishing level 12 sends
    // af_level_achieved with af_level 12, then af_level_achieved_12 with the mode.
    AF().sendEvent("af_level_achieved_" + level, {{"Mode", ToString(levelType)}});
}

void Tallyra_AppsFlyer::onConversionDataSuccess(const std::string& conversionData) {
    AF().AFLog("onConversionDataSuccess", conversionData);
    // Text that does not parse becomes a JSON null, which the object check below turns away
    // together with arrays and plain values.
    const nlohmann::json data = engine::ParseJson(conversionData).value_or(nullptr);
    if (!data.is_object()) return;
    auto status = data.find("af_status");
    if (status == data.end()) return;
    // The match is exact and case-sensitive; any other status is logged as organic.
    if (ValueText(*status) == "Non-organic") {
        // Unknown stands in only for an absent key. A key that is present but not a string is
        // printed as JSON.
        auto media = data.find("media_source");
        auto campaign = data.find("campaign");
        Tallyra::SdkLog(
            sdk_.get(),
            "onConversionDataSuccess - Non-organic Install from " +
                (media != data.end() ? ValueText(*media) : std::string("Unknown")) +
                ", campaign: " +
                (campaign != data.end() ? ValueText(*campaign) : std::string("Unknown")));
    } else {
        Tallyra::SdkLog(sdk_.get(), "onConversionDataSuccess - Organic Install");
    }
}

void Tallyra_AppsFlyer::onConversionDataFail(const std::string& error) {
    AF().AFLog("onConversionDataFail", error);
    Tallyra::SdkLog(sdk_.get(), "AF Conversion Data Failed with Eroor " + error);
}

void Tallyra_AppsFlyer::onAppOpenAttribution(const std::string& attributionData) {
    AF().AFLog("onAppOpenAttribution: This method was replaced by UDL. This is a fake call.",
               attributionData);
}

void Tallyra_AppsFlyer::onAppOpenAttributionFailure(const std::string& error) {
    AF().AFLog("onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call.",
               error);
}

void Tallyra_AppsFlyer::OnTokenReceived(vendors::firebase::Messaging& /*sender*/,
                                        const vendors::firebase::TokenReceivedEventArgs& token) {
    AF().updateServerUninstallToken(token.Token);
}

void Tallyra_AppsFlyer::AppsFlyerOnRequestResponse(vendors::appsflyer::AppsFlyer& /*sender*/,
                                                   const vendors::appsflyer::RequestEventArgs& e) {
    AF().AFLog("AppsFlyerOnRequestResponse", " status code " + std::to_string(e.statusCode));
    Tallyra::SdkLog(sdk_.get(),
                    "AppsFlyerOnRequestResponse status code " + std::to_string(e.statusCode));
}
