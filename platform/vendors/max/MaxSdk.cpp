#include "platform/vendors/max/MaxSdk.h"

#include <stdexcept>

#include "platform/engine/Text.h"
#include "platform/vendors/Records.h"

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
    return CountNamed(calls_, name);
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
    // MAX reports a failed start through the same event, with a configuration
    // that says so.
    Deliver(
        engine_, initReply, [this] { RaiseInitialized(true); },
        [this](int, const std::string&) { RaiseInitialized(false); });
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
