#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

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

// How a scripted call answers: on the next frame, after some seconds of real
// time, never, with a not-ready adapter, or (a misbehaving SDK) twice, the
// second time one frame after the first.
struct Reply {
    enum class Mode { AtOnce, Late, Never, Fail, Twice };
    Mode mode = Mode::AtOnce;
    double seconds = 0;

    static Reply AtOnce() { return {}; }
    static Reply After(double s) { return {Mode::Late, s}; }
    static Reply Never() { return {Mode::Never, 0}; }
    static Reply Failing(double s = 0) { return {Mode::Fail, s}; }
    static Reply Twice(double s = 0) { return {Mode::Twice, s}; }
};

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
    const std::vector<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;

  private:
    void Note(std::string name, std::string detail = {});

    engine::Engine& engine_;
    std::vector<Call> calls_;
    bool raiseOnMainThread_ = false;
    RequestConfiguration requestConfiguration_;
    bool initialized_ = false;
};

}  // namespace vendors::admob
