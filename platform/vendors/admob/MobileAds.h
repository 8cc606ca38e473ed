#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"
#include "platform/vendors/Reply.h"

namespace vendors::admob {

// Whether one mediation adapter is ready after initialisation.
struct AdapterStatus {
    enum class State { NotReady, Ready };
    State InitializationState = State::Ready;
    std::string Description;
    int Latency = 0;
};

// What AdMob hands to the initialisation's completion.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> Adapters;
};

// Settings applied to every later request.
struct RequestConfiguration {
    std::vector<std::string> TestDeviceIds;
};

// AdMob's published test units, one per format, used in test mode in place of
// the app's own units. Not secrets: anyone may load them.
struct TestAdUnits {
    std::string AppOpen;
    std::string Banner;
    std::string MediumRectangle;
    std::string Interstitial;
    std::string Rewarded;
    std::string RewardedInterstitial;
};

// A failing initialisation still completes, with an adapter that is not ready.
using Reply = vendors::Reply;

// The Google mobile ads SDK's global side: where ad events are raised and the
// one-time initialisation. Completions are delivered on the main loop.
// Records every call in order.
class MobileAds : public engine::EngineService {
  public:
    using InitCallback = std::function<void(const InitializationStatus&)>;

    explicit MobileAds(engine::Engine& engine) : engine_(engine) {}

    static const TestAdUnits& PublishedTestUnits();

    // Ad events are raised on the app's main thread instead of AdMob's own.
    void SetRaiseAdEventsOnMainThread(bool onMainThread);
    bool raiseAdEventsOnMainThread() const { return raiseOnMainThread_; }
    void SetRequestConfiguration(RequestConfiguration configuration);
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    void Initialize(InitCallback onInitComplete);
    bool initialized() const { return initialized_; }

    // ---- scripting
    Reply initReply;

    // ---- records
    struct Call {
        std::string name;  // "SetRaiseAdEventsOnMainThread", "Initialize", ...
        std::string detail;
        double time = 0;  // simulated real time
    };
    const RecordLog<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;

  private:
    void Note(std::string name, std::string detail = {});

    engine::Engine& engine_;
    RecordLog<Call> calls_;
    bool raiseOnMainThread_ = false;
    RequestConfiguration requestConfiguration_;
    bool initialized_ = false;
};

}  // namespace vendors::admob
