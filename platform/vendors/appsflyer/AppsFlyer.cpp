/*
 * Simulates the AppsFlyer SDK: calls from the app are recorded and their settings stored, and
 * answers come back later through the engine's scheduler. The first startSDK schedules the
 * scripted answers, and the Deliver methods can schedule more. Conversion and app-open attribution
 * answers go to the listener given to initSDK; request responses go out through OnRequestResponse
 * instead. Sent events are kept here and also passed to the shared EventRecorder.
 */
#include "platform/vendors/appsflyer/AppsFlyer.h"

#include <chrono>
#include <cstdint>

#include "platform/engine/Text.h"
#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/Records.h"

namespace vendors::appsflyer {

void AppsFlyer::Note(std::string name, std::string detail) {
    calls_.push_back({std::move(name), std::move(detail)});
}

void AppsFlyer::setIsDebug(bool debug) {
    Note("setIsDebug", engine::ToText(debug));
    debug_ = debug;
}

void AppsFlyer::enableTCFDataCollection(bool enable) {
    Note("enableTCFDataCollection", engine::ToText(enable));
    tcf_ = enable;
}

void AppsFlyer::setConsentData(const ConsentData& consent) {
    Note("setConsentData",
         std::string("GDPR:") + engine::ToText(consent.isUserSubjectToGDPR) +
             " DataUsage:" + engine::ToText(consent.hasConsentForDataUsage) +
             " AdsPersonalization:" + engine::ToText(consent.hasConsentForAdsPersonalization));
    consent_ = consent;
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                        ConversionDataListener listener) {
    // The keys are secrets of the app: recorded for inspection, never in a log.
    Note("initSDK");
    devKey_ = devKey;
    appId_ = appId;
    listener_ = std::move(listener);
    initialised_ = true;
}

void AppsFlyer::startSDK() {
    Note("startSDK");
    // A repeated start is recorded but schedules nothing, so the scripted answers are delivered
    // once. An empty conversion text or a status of 0 means no such answer is scripted.
    if (started_) return;
    started_ = true;
    if (!conversionDataAfterStart.empty())
        DeliverConversionData(conversionDataAfterStart, conversionDelaySeconds);
    if (requestStatusAfterStart != 0)
        DeliverRequestResponse(requestStatusAfterStart, requestDelaySeconds);
}

void AppsFlyer::sendEvent(const std::string& name, const EventValues& values) {
    Note("sendEvent", name);
    events_.push_back({name, values});
    std::vector<RecordedParam> params;
    for (auto& [k, v] : values) params.push_back({k, v});
    engine_.Service<EventRecorder>().Record("appsflyer", name, std::move(params));
}

void AppsFlyer::updateServerUninstallToken(const std::string& token) {
    Note("updateServerUninstallToken");
    // Tokens are appended, so a repeated one appears twice; the call log leaves the value out.
    uninstallTokens_.push_back(token);
}

std::string AppsFlyer::getAppsFlyerId() {
    // The clock is read only on the first call. Without the cached value a later call would hash
    // another time and return another id.
    if (appsFlyerId_.empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            engine_.clock().UtcNow().time_since_epoch())
                            .count();
        // FNV-1a over the app and the install time: stable, and unlike a
        // random draw it leaves the game's random sequence alone.
        std::uint64_t h = 1469598103934665603ull;
        for (char c : engine_.app().identifier() + std::to_string(ms)) {
            // The cast keeps bytes above 127 from being sign-extended into the upper bits where
            // char is signed. The multiplication wraps at 64 bits, as unsigned arithmetic allows.
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        // The remainder has at most 19 digits, so the padding length cannot go negative; a
        // remainder of 42 gets 17 leading zeros.
        std::string digits = std::to_string(h % 10000000000000000000ull);
        digits.insert(0, 19 - digits.size(), '0');
        appsFlyerId_ = std::to_string(ms) + "-" + digits;
    }
    return appsFlyerId_;
}

void AppsFlyer::AFLog(const std::string& method, const std::string& text) {
    // Kept whether or not debug is on; the flag only decides if the line also reaches the engine
    // log.
    debugLog_.push_back(method + ": " + text);
    if (debug_) engine::Log::Debug("AppsFlyer_Unity_v6: " + method + ": " + text);
}

void AppsFlyer::DeliverToListener(ListenerHandler handler, std::string text, double afterSeconds) {
    // The listener is read when the answer comes: the app may register one
    // after the answer was scripted.
    engine_.Scheduler().PostAfter(afterSeconds, [this, handler, text = std::move(text)] {
        // An answer whose handler is unset at that moment is dropped, not held for a later
        // listener.
        if (listener_.*handler) (listener_.*handler)(text);
    });
}

void AppsFlyer::DeliverConversionData(std::string data, double afterSeconds) {
    DeliverToListener(&ConversionDataListener::onConversionDataSuccess, std::move(data),
                      afterSeconds);
}

void AppsFlyer::DeliverConversionFailure(std::string error, double afterSeconds) {
    DeliverToListener(&ConversionDataListener::onConversionDataFail, std::move(error),
                      afterSeconds);
}

void AppsFlyer::DeliverAppOpenAttribution(std::string data, double afterSeconds) {
    DeliverToListener(&ConversionDataListener::onAppOpenAttribution, std::move(data), afterSeconds);
}

void AppsFlyer::DeliverAppOpenAttributionFailure(std::string error, double afterSeconds) {
    DeliverToListener(&ConversionDataListener::onAppOpenAttributionFailure, std::move(error),
                      afterSeconds);
}

void AppsFlyer::DeliverRequestResponse(int statusCode, double afterSeconds) {
    engine_.Scheduler().PostAfter(afterSeconds, [this, statusCode] {
        // Raised when the delay ends, not when the answer is scripted, with this object passed as
        // the sender.
        OnRequestResponse.Invoke(*this, RequestEventArgs{statusCode});
    });
}

int AppsFlyer::CallCount(std::string_view name) const {
    return CountNamed(calls_, name);
}

std::vector<AppsFlyer::SentEvent> AppsFlyer::EventsNamed(std::string_view name) const {
    return Named(events_, name);
}

}  // namespace vendors::appsflyer
