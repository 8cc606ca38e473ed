#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"

namespace vendors::appsflyer {

// Ordered, as the app built them; AppsFlyer itself takes a map of text to text.
using EventValues = std::vector<std::pair<std::string, std::string>>;

struct ConsentData {
    bool isUserSubjectToGDPR = false;
    bool hasConsentForDataUsage = false;
    bool hasConsentForAdsPersonalization = false;

    static ConsentData ForGDPRUser(bool dataUsage, bool adsPersonalization) {
        return {true, dataUsage, adsPersonalization};
    }
    static ConsentData ForNonGDPRUser() { return {}; }
};

// The app's conversion-data listener. Each handler is called with the text
// AppsFlyer delivers; an empty handler is skipped.
struct ConversionDataListener {
    std::function<void(const std::string&)> onConversionDataSuccess;
    std::function<void(const std::string&)> onConversionDataFail;
    std::function<void(const std::string&)> onAppOpenAttribution;
    std::function<void(const std::string&)> onAppOpenAttributionFailure;
};

struct RequestEventArgs {
    int statusCode = 0;
};

// AppsFlyer attribution. Records every call in order (`calls`) and every sent
// event (also to the EventRecorder, service "appsflyer"). The keys passed to
// initSDK are kept for inspection and never written to any log.
class AppsFlyer : public engine::EngineService {
  public:
    struct Call {
        std::string name;
        std::string detail;
    };
    struct SentEvent {
        std::string name;
        EventValues values;
    };

    explicit AppsFlyer(engine::Engine& engine) : engine_(engine) {}

    void setIsDebug(bool debug);
    void enableTCFDataCollection(bool enable);
    void setConsentData(const ConsentData& consent);
    void initSDK(const std::string& devKey, const std::string& appId,
                 ConversionDataListener listener);
    // After a start the service answers as scripted below.
    void startSDK();
    void sendEvent(const std::string& name, const EventValues& values);
    void updateServerUninstallToken(const std::string& token);
    // This installation's AppsFlyer id ("<install ms>-<19 digits>"), made on
    // first ask and the same for the rest of the run.
    std::string getAppsFlyerId();
    // AppsFlyer's own debug log, printed only while debug mode is on.
    void AFLog(const std::string& method, const std::string& text);

    engine::Event<AppsFlyer&, const RequestEventArgs&> OnRequestResponse;

    // ---- scripting: what a start brings, on later frames. An empty
    // conversion text sends none; a status code of 0 sends no response.
    std::string conversionDataAfterStart = R"({"af_status":"Organic","is_first_launch":true})";
    double conversionDelaySeconds = 1.5;
    int requestStatusAfterStart = 200;
    double requestDelaySeconds = 1.0;
    void DeliverConversionData(std::string data, double afterSeconds = 0);
    void DeliverConversionFailure(std::string error, double afterSeconds = 0);
    void DeliverAppOpenAttribution(std::string data, double afterSeconds = 0);
    void DeliverAppOpenAttributionFailure(std::string error, double afterSeconds = 0);
    void DeliverRequestResponse(int statusCode, double afterSeconds = 0);

    // ---- records
    const RecordLog<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    const RecordLog<SentEvent>& events() const { return events_; }
    std::vector<SentEvent> EventsNamed(std::string_view name) const;
    bool initialised() const { return initialised_; }
    bool started() const { return started_; }
    bool debug() const { return debug_; }
    bool tcfDataCollection() const { return tcf_; }
    const ConsentData& consent() const { return consent_; }
    const std::string& devKey() const { return devKey_; }
    const std::string& appId() const { return appId_; }
    const std::vector<std::string>& uninstallTokens() const { return uninstallTokens_; }
    const std::vector<std::string>& debugLog() const { return debugLog_; }

  private:
    using ListenerHandler = std::function<void(const std::string&)> ConversionDataListener::*;

    void Note(std::string name, std::string detail = {});
    void DeliverToListener(ListenerHandler handler, std::string text, double afterSeconds);

    engine::Engine& engine_;
    RecordLog<Call> calls_;
    RecordLog<SentEvent> events_;
    ConversionDataListener listener_;
    bool initialised_ = false;
    bool started_ = false;
    bool debug_ = false;
    bool tcf_ = true;
    ConsentData consent_;
    std::string devKey_;
    std::string appId_;
    std::vector<std::string> uninstallTokens_;
    std::vector<std::string> debugLog_;
    std::string appsFlyerId_;
};

}  // namespace vendors::appsflyer
