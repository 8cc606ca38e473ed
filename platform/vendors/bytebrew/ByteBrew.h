#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/FailingCalls.h"
#include "platform/vendors/Records.h"

namespace vendors::bytebrew {

enum class ProgressionType { Started, Completed, Failed };
enum class AdType { Interstitial, Reward, Banner };

const char* ToString(ProgressionType type);
const char* ToString(AdType type);

// Ordered as the app built them; ByteBrew itself takes a map of text to text.
using EventParams = std::vector<std::pair<std::string, std::string>>;

// ByteBrew analytics. Initialisation completes after a scripted delay (or
// never); once initialised and asked for, a remote-configuration update is
// reported after another delay. Events are recorded here and in the
// EventRecorder (service "bytebrew"); a test can make the next calls throw
// std::runtime_error.
class ByteBrew : public engine::EngineService {
  public:
    struct CustomEvent {
        std::string name;
        EventParams params;
    };
    struct ProgressionEvent {
        ProgressionType type;
        std::string environment;
        std::string stage;
    };
    struct AdEvent {
        AdType type;
        std::string location;
    };

    explicit ByteBrew(engine::Engine& engine) : engine_(engine) {}

    void InitializeByteBrew();
    bool IsByteBrewInitialized();
    // The callback runs each time ByteBrew reports its remote values updated.
    void RemoteConfigsUpdated(std::function<void()> callback);
    void NewCustomEvent(const std::string& name, const EventParams& params);
    void NewProgressionEvent(ProgressionType type, const std::string& environment,
                             const std::string& stage);
    void TrackAdEvent(AdType type, const std::string& location);

    // ---- scripting
    // Seconds from the first initialisation request until initialised; < 0
    // never initialises.
    double initialiseAfterSeconds = 0.5;
    // Seconds from the registration of the update callback until ByteBrew
    // reports its remote values updated; < 0 never reports.
    double remoteUpdateAfterSeconds = 1.0;
    void FailNextCalls(int count, std::string message = "bytebrew unavailable");
    // Completes initialisation on the next frame, whatever was scripted.
    void InitialiseNow();

    // ---- records
    int initialiseRequests() const { return initialiseRequests_; }
    int statusQueries() const { return statusQueries_; }
    int updateRegistrations() const { return static_cast<int>(updateCallbacks_.size()); }
    const RecordLog<CustomEvent>& customEvents() const { return custom_; }
    std::vector<CustomEvent> CustomEventsNamed(std::string_view name) const;
    const RecordLog<ProgressionEvent>& progressionEvents() const { return progression_; }
    const RecordLog<AdEvent>& adEvents() const { return ads_; }

  private:
    void MaybeThrow() { failing_.ThrowIfDue(); }

    engine::Engine& engine_;
    bool initialised_ = false;
    bool initialising_ = false;
    int initialiseRequests_ = 0;
    int statusQueries_ = 0;
    std::vector<std::function<void()>> updateCallbacks_;
    RecordLog<CustomEvent> custom_;
    RecordLog<ProgressionEvent> progression_;
    RecordLog<AdEvent> ads_;
    FailingCalls failing_;
};

}  // namespace vendors::bytebrew
