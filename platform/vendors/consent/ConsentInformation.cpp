#include "platform/vendors/consent/ConsentInformation.h"

#include <algorithm>
#include <memory>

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

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                Callback onConsentInfoUpdated) {
    calls_.push_back({"Update", request.TagForUnderAgeOfConsent, engine_.realTime()});
    Answer(
        updateReply,
        [this] {
            if (status_ == ConsentStatus::Obtained && formAnswered_) return;
            status_ = formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        },
        std::move(onConsentInfoUpdated));
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Callback onFormDismissed) {
    calls_.push_back({"LoadAndShowConsentFormIfRequired", false, engine_.realTime()});
    if (status_ != ConsentStatus::Required) {
        if (onFormDismissed) onFormDismissed(nullptr);
        return;
    }
    ++formsShown_;
    Answer(
        formReply,
        [this] {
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

void ConsentInformation::Reset() {
    status_ = ConsentStatus::Unknown;
    formAnswered_ = false;
    userAccepted_ = false;
}

int ConsentInformation::CallCount(const std::string& name) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void ConsentInformation::Answer(const Reply& reply, std::function<void()> apply,
                                Callback callback) {
    switch (reply.mode) {
        case Reply::Mode::Never:
            return;
        case Reply::Mode::Fail: {
            auto error = std::make_shared<FormError>(FormError{reply.code, reply.message});
            engine_.PostAfter(reply.seconds, [callback, error] {
                if (callback) callback(error.get());
            });
            return;
        }
        case Reply::Mode::AtOnce:
        case Reply::Mode::Late:
        case Reply::Mode::Twice: {
            const double delay = reply.mode == Reply::Mode::AtOnce ? 0 : reply.seconds;
            const bool twice = reply.mode == Reply::Mode::Twice;
            engine::Engine* engine = &engine_;
            engine_.PostAfter(delay, [engine, apply, callback, twice] {
                if (apply) apply();
                if (callback) callback(nullptr);
                if (twice) {
                    engine->Post([callback] {
                        if (callback) callback(nullptr);
                    });
                }
            });
            return;
        }
    }
}

}  // namespace vendors::consent
