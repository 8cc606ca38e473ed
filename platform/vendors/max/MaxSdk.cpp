#include "platform/vendors/max/MaxSdk.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Text.h"

namespace vendors::max {

std::size_t AdFormatEvents::handlerCount() const {
    return OnAdLoadedEvent.size() + OnAdLoadFailedEvent.size() + OnAdDisplayedEvent.size() +
           OnAdDisplayFailedEvent.size() + OnAdHiddenEvent.size() + OnAdClickedEvent.size() +
           OnAdRevenuePaidEvent.size();
}

void MaxSdk::Note(std::string name, std::string detail) {
    calls_.push_back({std::move(name), std::move(detail), engine_.realTime()});
}

int MaxSdk::CallCount(std::string_view name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [name](const Call& c) { return c.name == name; }));
}

void MaxSdk::SetHasUserConsent(bool hasUserConsent) {
    Note("SetHasUserConsent", engine::ToText(hasUserConsent));
    hasUserConsent_ = hasUserConsent;
    consentTold_ = true;
}

void MaxSdk::SetUserId(const std::string& userId) {
    Note("SetUserId", userId);
    if (!userIdFailure.empty()) throw std::runtime_error(userIdFailure);
    userId_ = userId;
}

void MaxSdk::InitializeSdk() {
    if (initializing_ || initialized_) {
        Note("InitializeSdk", "ignored");
        return;
    }
    Note("InitializeSdk");
    initializing_ = true;
    const Reply reply = initReply;
    switch (reply.mode) {
        case Reply::Mode::Never:
            return;
        case Reply::Mode::Fail:
            engine_.PostAfter(reply.seconds, [this] { RaiseInitialized(false); });
            return;
        case Reply::Mode::AtOnce:
            engine_.Post([this] { RaiseInitialized(true); });
            return;
        case Reply::Mode::Late:
            engine_.PostAfter(reply.seconds, [this] { RaiseInitialized(true); });
            return;
        case Reply::Mode::Twice:
            engine_.PostAfter(reply.seconds, [this] {
                RaiseInitialized(true);
                engine_.Post([this] { RaiseInitialized(true); });
            });
            return;
    }
}

void MaxSdk::RaiseInitialized(bool success) {
    initializing_ = false;
    initialized_ = success;
    SdkConfiguration configuration;
    configuration.IsSuccessfullyInitialized = success;
    OnSdkInitializedEvent.Invoke(configuration);
}

void MaxSdk::ShowMediationDebugger() {
    Note("ShowMediationDebugger");
    ++mediationDebuggerShown_;
}

void MaxSdk::SetCreativeDebuggerEnabled(bool enabled) {
    Note("SetCreativeDebuggerEnabled", engine::ToText(enabled));
    creativeDebuggerEnabled_ = enabled;
}

}  // namespace vendors::max
