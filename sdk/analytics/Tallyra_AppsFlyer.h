#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/admob/AdValue.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/firebase/Messaging.h"
#include "platform/vendors/max/AdInfo.h"
#include "sdk/analytics/FirebaseManager.h"

class Tallyra;

// Connects the SDK to AppsFlyer: initialises and starts it with the app's
// keys and consent, reports every ad payment to its ad-revenue module, sends
// the level-achieved and ad-view events while LogAFExtraEvents is on, hands
// the messaging token over for uninstall measurement, and logs the
// conversion-data callbacks. Lives on the SDK's AppsFlyer object.
class Tallyra_AppsFlyer : public engine::Component {
  public:
    Tallyra_AppsFlyer() = default;

    // The connector registered on creation; when none is, a bare connector
    // that belongs to no scene object and only logs (one per engine).
    static Tallyra_AppsFlyer* Instance();

    void initAppsFlyer();
    void trackAdmobRevenue(const vendors::admob::AdValue& adValue,
                           FirebaseManager::AdFormats adFormat);
    void trackMaxRevenue(const vendors::max::AdInfo& impressionData,
                         FirebaseManager::AdFormats adFormat);
    void logAppsFlyerLevelAchieved(FirebaseManager::LevelStatus levelStatus,
                                   FirebaseManager::LevelType levelType, int currentLevelNumber);

    // AppsFlyer's conversion-data listener.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

    void OnTokenReceived(vendors::firebase::Messaging& sender,
                         const vendors::firebase::TokenReceivedEventArgs& token);
    void AppsFlyerOnRequestResponse(vendors::appsflyer::AppsFlyer& sender,
                                    const vendors::appsflyer::RequestEventArgs& e);

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    bool LogAFExtraEvents() const;
    bool Ready();
    void SendAdView(FirebaseManager::AdFormats adFormat);

    bool AppsFlyerInit_Sent = false;
    static engine::Ref<Tallyra_AppsFlyer> _Instance;
    bool ObjAddedToScene = false;
    bool callbackNotSet = false;
};
