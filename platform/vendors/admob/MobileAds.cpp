#include "platform/vendors/admob/MobileAds.h"

#include <algorithm>

#include "platform/engine/Text.h"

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
    calls_.push_back({std::move(name), std::move(detail), engine_.realTime()});
}

int MobileAds::CallCount(std::string_view name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [name](const Call& c) { return c.name == name; }));
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    Note("SetRaiseAdEventsOnMainThread", engine::ToText(onMainThread));
    raiseOnMainThread_ = onMainThread;
}

void MobileAds::SetRequestConfiguration(RequestConfiguration configuration) {
    Note("SetRequestConfiguration", std::to_string(configuration.TestDeviceIds.size()));
    requestConfiguration_ = std::move(configuration);
}

void MobileAds::Initialize(InitCallback onInitComplete) {
    Note("Initialize");
    const Reply reply = initReply;
    auto complete = [this, onInitComplete](bool ready) {
        initialized_ = true;
        InitializationStatus status;
        AdapterStatus adapter;
        adapter.InitializationState =
            ready ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
        adapter.Description = ready ? "Ready" : "Timeout";
        status.Adapters.emplace("GADMobileAds", adapter);
        if (onInitComplete) onInitComplete(status);
    };
    switch (reply.mode) {
        case Reply::Mode::Never:
            return;
        case Reply::Mode::Fail:
            engine_.PostAfter(reply.seconds, [complete] { complete(false); });
            return;
        case Reply::Mode::AtOnce:
            engine_.Post([complete] { complete(true); });
            return;
        case Reply::Mode::Late:
            engine_.PostAfter(reply.seconds, [complete] { complete(true); });
            return;
        case Reply::Mode::Twice:
            engine_.PostAfter(reply.seconds, [this, complete] {
                complete(true);
                engine_.Post([complete] { complete(true); });
            });
            return;
    }
}

}  // namespace vendors::admob
