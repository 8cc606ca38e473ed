/*
 * Simulates ByteBrew: the app-facing calls go through MaybeThrow first and only then change state
 * or add a record, so a call that throws leaves no trace. Initialisation passes from initialising_
 * to initialised_ inside a posted task, so it is not complete when the request returns. Events are
 * stored twice, typed in this object and as name/value pairs in the EventRecorder, and are
 * accepted whether or not initialisation has finished.
 */
#include "platform/vendors/bytebrew/ByteBrew.h"

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/Records.h"

namespace vendors::bytebrew {

const char* ToString(ProgressionType type) {
    switch (type) {
        case ProgressionType::Started:
            return "Started";
        case ProgressionType::Completed:
            return "Completed";
        case ProgressionType::Failed:
            return "Failed";
    }
    return "Started";
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Reward:
            return "Reward";
        case AdType::Banner:
            return "Banner";
    }
    return "Interstitial";
}

void ByteBrew::FailNextCalls(int count, std::string message) {
    failing_.FailNext(count, std::move(message));
}

void ByteBrew::InitializeByteBrew() {
    MaybeThrow();
    // Counted ahead of the early return, so repeated requests and those scripted never to finish
    // still show in initialiseRequests().
    ++initialiseRequests_;
    // Asking again while a start is under way does not start a second one.
    if (initialised_ || initialising_ || initialiseAfterSeconds < 0) return;
    initialising_ = true;
    engine_.Scheduler().PostAfter(initialiseAfterSeconds, [this] {
        initialising_ = false;
        initialised_ = true;
    });
}

// Does not count as a request and does not cancel a delayed task that is already waiting; that
// task later sets the same two values again, which changes nothing.
void ByteBrew::InitialiseNow() {
    engine_.Scheduler().Post([this] {
        initialising_ = false;
        initialised_ = true;
    });
}

bool ByteBrew::IsByteBrewInitialized() {
    MaybeThrow();
    ++statusQueries_;
    return initialised_;
}

void ByteBrew::RemoteConfigsUpdated(std::function<void()> callback) {
    MaybeThrow();
    // An empty callback is stored too, so updateRegistrations() counts it although no report is
    // posted for it.
    updateCallbacks_.push_back(callback);
    if (remoteUpdateAfterSeconds < 0 || !callback) return;
    engine_.Scheduler().PostAfter(remoteUpdateAfterSeconds, [callback] { callback(); });
}

void ByteBrew::NewCustomEvent(const std::string& name, const EventParams& params) {
    MaybeThrow();
    custom_.push_back({name, params});
    std::vector<RecordedParam> recorded;
    for (auto& [k, v] : params) recorded.push_back({k, v});
    engine_.Service<EventRecorder>().Record("bytebrew", name, std::move(recorded));
}

void ByteBrew::NewProgressionEvent(ProgressionType type, const std::string& environment,
                                   const std::string& stage) {
    MaybeThrow();
    progression_.push_back({type, environment, stage});
    engine_.Service<EventRecorder>().Record(
        "bytebrew", "progression",
        {{"type", std::string(ToString(type))}, {"environment", environment}, {"stage", stage}});
}

void ByteBrew::TrackAdEvent(AdType type, const std::string& location) {
    MaybeThrow();
    ads_.push_back({type, location});
    engine_.Service<EventRecorder>().Record(
        "bytebrew", "ad", {{"type", std::string(ToString(type))}, {"location", location}});
}

std::vector<ByteBrew::CustomEvent> ByteBrew::CustomEventsNamed(std::string_view name) const {
    return Named(custom_, name);
}

}  // namespace vendors::bytebrew
