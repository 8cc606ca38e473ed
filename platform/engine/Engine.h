#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/Event.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace engine {

// Engine-owned singletons (tween runner, vendor stand-ins, physics world)
// derive from this so they live and die with the engine that made them.
class EngineService {
  public:
    virtual ~EngineService() = default;
};

// The stages of a frame that platform services hook into.
enum class Stage { FixedStep, Services, Tweens, EndOfFrame };

// The headless engine: a fixed-step frame loop in simulated time. One Step()
// is one frame:
//   1 clocks advance          6 per-frame callbacks, in creation order
//   2 scene loads advance     7 routines and delayed calls that are due
//   3 pending starts          8 tweens (Stage::Tweens hooks)
//   4 fixed steps + physics   9 after-frame callbacks
//   5 posted services         10 end-of-frame routines; destroyed objects go
// It owns its parts: the objects, the scenes, the scheduler of routines and
// later calls, and the frame clock.
class Engine {
  public:
    struct Options {
        double frameDelta = 1.0 / 60.0;
        std::uint64_t seed = 0;
        double sceneLoadSeconds = 0.5;  // simulated time an asynchronous load takes
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static accessors (Time, Instance look-ups) talk to: the
    // most recently constructed one that is still alive.
    static Engine& Current();
    static Engine* CurrentOrNull();
    // Unique to this engine among all engines of the process, so a handle
    // can tell a new engine from an old one built at the same address.
    std::uint64_t serial() const { return serial_; }

    ObjectRegistry& Objects() { return objects_; }
    const ObjectRegistry& Objects() const { return objects_; }
    SceneLoader& Scenes() { return scenes_; }
    const SceneLoader& Scenes() const { return scenes_; }
    engine::Scheduler& Scheduler() { return scheduler_; }
    FrameClock& Time() { return time_; }
    const FrameClock& Time() const { return time_; }

    // Nearly every scene builder and test makes objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr) {
        return objects_.CreateObject(std::move(name), parent);
    }

    // ---- frames
    void Step();
    void StepFrames(int frames);
    void StepSeconds(double realSeconds);
    // Steps until the predicate holds or the limit (real seconds) passes.
    bool StepUntil(const std::function<bool()>& predicate, double limitSeconds);

    // ---- services of the platform
    std::uint64_t AddStageHook(Stage stage, std::function<void()> hook);
    void RemoveStageHook(std::uint64_t token);
    template <class T>
    T& Service() {
        const std::size_t slot = ServiceSlot<T>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) {
            return static_cast<T&>(*serviceSlots_[slot]);
        }
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            it = services_.emplace(std::type_index(typeid(T)), std::make_unique<T>(*this)).first;
        }
        RememberService(slot, it->second.get());
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindService() const {
        const std::size_t slot = ServiceSlot<T>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) {
            return static_cast<T*>(serviceSlots_[slot]);
        }
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return nullptr;
        RememberService(slot, it->second.get());
        return static_cast<T*>(it->second.get());
    }

    Application& app() { return app_; }
    Device& device() { return device_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }

    // Operating-system notices, delivered to every created component on an
    // active object. Focus goes through the app's one account of it
    // (Application): the player leaves or comes back with SetFocus, a screen
    // of another activity covers the app and goes with CoverApp and
    // UncoverApp, and components hear of a change only when the app's focus
    // changes. The first frame of a run brings the focus the app gets with
    // its launch, as on a phone.
    void SetFocus(bool focused);
    void CoverApp();
    void UncoverApp();
    void SetPause(bool paused);
    void RaiseLowMemory();

  private:
    struct Hook {
        std::uint64_t token;
        Stage stage;
        std::function<void()> call;
        bool removed = false;
    };

    void NotifyFocus(bool focused);
    void RunFixedSteps();
    void RunStageHooks(Stage stage);

    Engine* previousCurrent_ = nullptr;
    std::uint64_t serial_;

    FrameClock time_;
    engine::Scheduler scheduler_;
    SceneLoader scenes_;
    ObjectRegistry objects_;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<Hook>> hooks_;  // stable while a hook runs
    std::uint64_t hookSeq_ = 0;
    bool hooksDirty_ = false;
    std::map<std::type_index, std::unique_ptr<EngineService>> services_;
    // Each service type's number, given at its first look-up in any engine:
    // the vehicles and walkers ask for their services thousands of times a
    // second, and the map compares type names as strings.
    template <class T>
    static std::size_t ServiceSlot() {
        static const std::size_t slot = NextServiceSlot();
        return slot;
    }
    static std::size_t NextServiceSlot();
    void RememberService(std::size_t slot, EngineService* service) const;
    mutable std::vector<EngineService*> serviceSlots_;  // by ServiceSlot, null until looked up
    bool closingServices_ = false;

    Application app_;
    Device device_;
    Clock clock_;
    Random random_;
};

// Static time accessors for game code, reading the current engine.
struct Time {
    static double delta() { return Engine::Current().Time().deltaTime(); }
    static double unscaledDelta() { return Engine::Current().Time().unscaledDeltaTime(); }
    static double time() { return Engine::Current().Time().gameTime(); }
    static double realtime() { return Engine::Current().Time().realTime(); }
    static long long frameCount() { return Engine::Current().Time().frameCount(); }
    static float timeScale() { return Engine::Current().Time().timeScale(); }
    static void SetTimeScale(float s) { Engine::Current().Time().SetTimeScale(s); }
    static double smoothedDelta() { return Engine::Current().Time().smoothedFrameTime(); }
};

}  // namespace engine
