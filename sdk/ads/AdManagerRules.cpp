/*
 * Holds the stateless helpers behind the ad managers: a device check that can stop serving,
 * shortcuts to engine services, a Firebase revenue event and a retry delay. The check reads two
 * Firebase switches and the graded device quality, and a missing Firebase manager or adjuster
 * leaves serving on. The retry count belongs to the caller and is changed through a reference, so
 * callers with separate counts back off independently.
 */
#include "sdk/ads/AdManagerRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/max/AdInfo.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/device/QualityAdjuster.h"

namespace AdManagerRules {

// Both switches are tested first, so the adjuster is looked up only when the gate can apply;
// without an adjuster the device is not taken as Poor.
bool PoorDeviceGateApplies(const FirebaseManager& firebase) {
    if (!firebase.EnableQualityAdjuster || !firebase.DisableSDKOnLowMemory) return false;
    QualityAdjuster* adjuster = QualityAdjuster::Instance();
    return adjuster && adjuster->getDeviceQuality() == QualityAdjuster::DeviceQualityLevel::Poor;
}

bool PoorDeviceGateHolds() {
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (!firebase || !PoorDeviceGateApplies(*firebase)) return false;
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log("Device Quality Poor : SDK Working Stopped.");
    return true;
}

vendors::max::MaxSdk& Max() {
    return engine::Engine::Current().Service<vendors::max::MaxSdk>();
}

engine::Clock::TimePoint UtcNow() {
    return engine::Engine::Current().clock().UtcNow();
}

void LogMaxAdImpression(const vendors::max::AdInfo& adInfo) {
    FirebaseManager* firebase = FirebaseManager::Instance();
    if (!firebase || !firebase->isFirebaseOkToUse()) return;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return;
    using vendors::firebase::Parameter;
    // The payment handler that sends it must go on to the other reports
    // whatever Firebase does with this one.
    try {
        e->Service<vendors::firebase::Analytics>().LogEvent(
            "ad_impression",
            {Parameter("ad_platform", "AppLovin"), Parameter("ad_source", adInfo.NetworkName),
             Parameter("ad_unit_name", adInfo.AdUnitIdentifier),
             Parameter("ad_format", adInfo.AdFormat), Parameter("value", adInfo.Revenue),
             Parameter("currency", "USD")});
    } catch (const std::exception& error) {
        if (Tallyra* sdk = Tallyra::Instance())
            sdk->log(std::string("Exception while logging ad_impression: ") + error.what());
    }
}

double NextRetryDelay(std::int32_t& retryAttempt) {
    // Stopping at INT32_MAX avoids signed overflow. From 0 the delays run 2, 4, 8, 16, 32, 64 and
    // then stay at 64 seconds.
    if (retryAttempt < INT32_MAX) ++retryAttempt;
    return std::pow(2.0, static_cast<double>(std::min<std::int32_t>(6, retryAttempt)));
}

}  // namespace AdManagerRules
