/*
 * Simulates the app-wide side of the mobile ads SDK: setters store their value at once, while
 * initialisation answers later through Deliver, as initReply scripts it. Setters and Initialize
 * log themselves through Note before they act, and CallCount tallies that log by name. The
 * initialized_ flag turns true only when the answer arrives.
 */
#include "platform/vendors/admob/MobileAds.h"

#include "platform/engine/Text.h"
#include "platform/vendors/Records.h"

namespace vendors::admob {

const TestAdUnits& MobileAds::PublishedTestUnits() {
    // The stand-in network answers these like any other unit; they only have
    // to be recognisable as test units in the records.
    static const TestAdUnits units{
        "admob-test/app-open",     "admob-test/banner",   "admob-test/medium-rectangle",
        "admob-test/interstitial", "admob-test/rewarded", "admob-test/rewarded-interstitial",
    };
    return units;
}

void MobileAds::Note(std::string name, std::string detail) {
    calls_.push_back({std::move(name), std::move(detail), engine_.Time().realTime()});
}

int MobileAds::CallCount(std::string_view name) const {
    return CountNamed(calls_, name);
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    Note("SetRaiseAdEventsOnMainThread", engine::ToText(onMainThread));
    raiseOnMainThread_ = onMainThread;
}

void MobileAds::SetRequestConfiguration(RequestConfiguration configuration) {
    // The id count is read before the move below empties the argument; two test ids are recorded
    // as "2".
    Note("SetRequestConfiguration", std::to_string(configuration.TestDeviceIds.size()));
    requestConfiguration_ = std::move(configuration);
}

void MobileAds::Initialize(InitCallback onInitComplete) {
    Note("Initialize");
    auto complete = [this, onInitComplete](bool ready) {
        // Set for a timeout too, and before the callback runs, so code inside the callback already
        // sees initialized() as true. Readiness has to be read from the adapter's state.
        initialized_ = true;
        InitializationStatus status;
        AdapterStatus adapter;
        adapter.InitializationState =
            ready ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
        adapter.Description = ready ? "Ready" : "Timeout";
        status.Adapters.emplace("GADMobileAds", adapter);
        if (onInitComplete) onInitComplete(status);
    };
    Deliver(
        engine_, initReply, "MobileAds Initialize", [complete] { complete(true); },
        [complete](int, const std::string&) { complete(false); });
}

}  // namespace vendors::admob
