#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/Reply.h"
#include "platform/vendors/max/AdInfo.h"
#include "platform/vendors/max/BannerPosition.h"

namespace vendors::max {

// What MAX hands over when its initialisation ends.
struct SdkConfiguration {
    bool IsSuccessfullyInitialized = true;
    std::string CountryCode = "US";
};

// A failed load or display.
struct ErrorInfo {
    int Code = 0;
    std::string Message;
};

using Reply = vendors::Reply;

// The events of one ad format. Handlers get the ad unit identifier and MAX's
// information or error; MAX raises them where it runs, and this stand-in
// raises them on the main loop, invoking every handler at once.
struct AdFormatEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;

    // Handlers registered on all seven events together.
    std::size_t handlerCount() const;
};

// AppLovin MAX: initialisation with consent and a user id, its debuggers, and
// the event lists of each format. Records every call in order; the user id is
// kept for inspection. An initialisation answers as `initReply` says; a
// failing one still raises the initialised event, with a configuration that
// says it failed, as MAX does.
class MaxSdk : public engine::EngineService {
  public:
    explicit MaxSdk(engine::Engine& engine) : engine_(engine) {}

    // ---- initialisation
    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    void SetHasUserConsent(bool hasUserConsent);
    // Throws std::runtime_error when scripted to fail (userIdFailure).
    void SetUserId(const std::string& userId);
    // A second call while one is in flight or done is recorded and ignored.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // ---- debuggers (test mode)
    void ShowMediationDebugger();
    void SetCreativeDebuggerEnabled(bool enabled);

    // ---- format events
    AdFormatEvents AppOpen;
    AdFormatEvents Interstitial;
    AdFormatEvents Rewarded;
    AdFormatEvents Banner;
    AdFormatEvents MRec;

    // ---- scripting
    Reply initReply;
    // Non-empty: every SetUserId throws with this text.
    std::string userIdFailure;

    // ---- records
    struct Call {
        std::string name;    // "SetHasUserConsent", "SetUserId", "InitializeSdk", ...
        std::string detail;  // "True"/"False", the user id, ...
        double time = 0;     // simulated real time
    };
    const RecordLog<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    // The last consent MAX was told; false until told.
    bool hasUserConsent() const { return hasUserConsent_; }
    bool consentTold() const { return consentTold_; }
    const std::string& userId() const { return userId_; }
    int mediationDebuggerShown() const { return mediationDebuggerShown_; }
    bool creativeDebuggerEnabled() const { return creativeDebuggerEnabled_; }

  private:
    void Note(std::string name, std::string detail = {});
    void RaiseInitialized(bool success);

    engine::Engine& engine_;
    RecordLog<Call> calls_;
    bool hasUserConsent_ = false;
    bool consentTold_ = false;
    std::string userId_;
    bool initializing_ = false;
    bool initialized_ = false;
    int mediationDebuggerShown_ = 0;
    bool creativeDebuggerEnabled_ = true;
};

}  // namespace vendors::max
