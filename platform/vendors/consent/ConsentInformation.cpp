/*
 * Simulates a consent platform as a small state machine: an update moves the status from Unknown
 * to Required or NotRequired, and an answered form moves it from Required to Obtained. Both
 * requests log themselves at once and leave the state change to Answer, which applies it just
 * before calling the app back. The two permission queries only read the resulting state.
 */
#include "platform/vendors/consent/ConsentInformation.h"

#include "platform/vendors/Records.h"

namespace vendors::consent {

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

namespace {

// The platform's state changes once; a platform that answers twice only calls
// the app back a second time.
void Answer(engine::Engine& engine, const Reply& reply, const std::string& request,
            std::function<void()> apply, ConsentInformation::Callback callback) {
    // The handlers are, in order, for success, failure and a repeated answer. On success apply
    // runs before the callback, so the app already sees the new status inside it; a failure leaves
    // the status as it was.
    Deliver(
        engine, reply, request,
        [apply, callback] {
            if (apply) apply();
            if (callback) callback(nullptr);
        },
        [callback](int code, const std::string& message) {
            const FormError error{code, message};
            if (callback) callback(&error);
        },
        [callback] {
            if (callback) callback(nullptr);
        });
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                Callback onConsentInfoUpdated) {
    calls_.push_back({"Update", request.TagForUnderAgeOfConsent, engine_.Time().realTime()});
    Answer(
        engine_, updateReply, "ConsentInformation Update",
        [this] {
            // After an answered form, later updates keep Obtained and the user's choice, even if
            // formRequired has changed since; Reset() is what clears them.
            if (status_ == ConsentStatus::Obtained && formAnswered_) return;
            status_ = formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        },
        std::move(onConsentInfoUpdated));
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Callback onFormDismissed) {
    calls_.push_back({"LoadAndShowConsentFormIfRequired", false, engine_.Time().realTime()});
    // Unknown also takes this path, so asking before an update has been answered reports no error
    // and shows no form.
    if (status_ != ConsentStatus::Required) {
        if (onFormDismissed) onFormDismissed(nullptr);
        return;
    }
    ++formsShown_;
    Answer(
        engine_, formReply, "ConsentInformation LoadAndShowConsentFormIfRequired",
        [this] {
            // Obtained means answered, not accepted: with userAccepts false and
            // canRequestAdsAfterForm true, CanRequestAds() gives true and HasUserConsent() false.
            status_ = ConsentStatus::Obtained;
            formAnswered_ = true;
            userAccepted_ = userAccepts;
        },
        std::move(onFormDismissed));
}

bool ConsentInformation::CanRequestAds() const {
    if (status_ == ConsentStatus::NotRequired) return true;
    return status_ == ConsentStatus::Obtained && canRequestAdsAfterForm;
}

bool ConsentInformation::HasUserConsent() const {
    if (status_ == ConsentStatus::NotRequired) return true;
    return status_ == ConsentStatus::Obtained && userAccepted_;
}

// The call log, formsShown_ and the scripted settings survive a reset.
void ConsentInformation::Reset() {
    status_ = ConsentStatus::Unknown;
    formAnswered_ = false;
    userAccepted_ = false;
}

int ConsentInformation::CallCount(const std::string& name) const {
    return CountNamed(calls_, name);
}

}  // namespace vendors::consent
