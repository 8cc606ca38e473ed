#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/Reply.h"

namespace vendors::consent {

// What the app sends with a consent-information update.
struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

// The platform's error for an update or a form. Callbacks get nullptr when
// there was none.
struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

using Reply = vendors::Reply;

// The user-messaging platform: consent-information update and the consent form.
// Answers arrive on the main thread through the engine's posted services.
class ConsentInformation : public engine::EngineService {
  public:
    using Callback = std::function<void(const FormError* error)>;

    explicit ConsentInformation(engine::Engine& engine) : engine_(engine) {}

    void Update(const ConsentRequestParameters& request, Callback onConsentInfoUpdated);
    // When no form is required the callback runs at once, inside this call.
    void LoadAndShowConsentFormIfRequired(Callback onFormDismissed);

    ConsentStatus consentStatus() const { return status_; }
    // Ads may be requested: consent is not required, or the form was answered.
    bool CanRequestAds() const;
    // What the user actually gave: true where no consent is required, the
    // user's answer once the form was answered, false while still unknown.
    bool HasUserConsent() const;

    // ---- scripting
    Reply updateReply;
    Reply formReply;
    bool formRequired = false;
    bool userAccepts = true;
    // A platform that, after the form, still refuses ad requests.
    bool canRequestAdsAfterForm = true;
    // Starts the run over with an unknown status (a fresh installation).
    void Reset();

    // ---- records
    struct Call {
        std::string name;  // "Update" or "LoadAndShowConsentFormIfRequired"
        bool tagForUnderAgeOfConsent = false;
        double time = 0;  // simulated real time
    };
    const RecordLog<Call>& calls() const { return calls_; }
    int CallCount(const std::string& name) const;
    int formsShown() const { return formsShown_; }

  private:
    engine::Engine& engine_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAnswered_ = false;
    bool userAccepted_ = false;
    RecordLog<Call> calls_;
    int formsShown_ = 0;
};

}  // namespace vendors::consent
