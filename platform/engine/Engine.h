#pragma once

#include <cstdint>
#include <deque>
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
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace engine {

enum class LoadMode { Single, Additive };

struct Scene {
    int id = 0;
    std::string name;
    bool persistent = false;  // the home of objects kept across loads
};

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

    // ---- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& from, glm::vec3 position = glm::vec3(0.f),
                            glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                            GameObject* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject* object);

    // Searches of the loaded scenes; like the platform this stands in for, only
    // active objects are found.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    template <class T>
    T* FindFirst() const {
        for (auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy()) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    std::size_t objectCount() const { return objects_.size() - unswept_; }
    // Whether the component is one of this engine's and not yet freed: a
    // callback may have destroyed its own component before it threw.
    bool Holds(const Component* component) const;
    // How many components one stage visits: those whose type overrides the
    // stage's callback, destroyed ones aside.
    std::size_t StageSize(StageCallback callback) const;

    // While a build scope is open, new components are attached but not
    // created; closing the outermost scope creates them all, so a scene or
    // template can wire its objects together before any of them wakes.
    void BeginBuild();
    void EndBuild();

    // ---- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(const std::string& name, SceneBuilder build);
    bool HasScene(const std::string& name) const;
    // Every registered scene, sorted.
    std::vector<std::string> sceneNames() const;
    // Activates at the start of the next frame.
    void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadMode mode = LoadMode::Single);
    // Builds and activates at once; for tests and the program's first scene.
    void LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
    std::string activeSceneName() const;
    std::vector<std::string> loadedSceneNames() const;
    bool IsSceneLoaded(const std::string& name) const;
    void UnloadUnusedAssets() { ++unloadUnusedAssetsCalls_; }
    // There is no managed heap to sweep here; the call is counted so callers
    // that must force a collection can be seen doing it.
    void CollectGarbage() { ++garbageCollections_; }
    int garbageCollections() const { return garbageCollections_; }
    int unloadUnusedAssetsCalls() const { return unloadUnusedAssetsCalls_; }
    void SetSceneLoadSeconds(double seconds) { options_.sceneLoadSeconds = seconds; }
    Event<const std::string&, LoadMode> sceneLoaded;

    // ---- frames
    void Step();
    void StepFrames(int frames);
    void StepSeconds(double realSeconds);
    // Steps until the predicate holds or the limit (real seconds) passes.
    bool StepUntil(const std::function<bool()>& predicate, double limitSeconds);

    // ---- time
    double frameDelta() const { return options_.frameDelta; }
    void SetFrameDelta(double seconds) { options_.frameDelta = seconds; }
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double gameTime() const { return gameTime_; }
    // Exact seconds for whole numbers of nanoseconds, as a division is.
    double realTime() const { return static_cast<double>(realNanos_) / 1e9; }
    long long frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    double fixedDeltaTime() const { return 0.02; }
    // The frame time the app measures; a device profile or scenario can make
    // the simulated device slower than the loop's own step.
    double smoothedFrameTime() const {
        return simulatedFrameTime_ > 0 ? simulatedFrameTime_ : options_.frameDelta;
    }
    void SetSimulatedFrameTime(double seconds) { simulatedFrameTime_ = seconds; }

    // ---- services of the platform
    // Runs in stage 5 of a later frame, in the order posted.
    void Post(std::function<void()> call) { PostAfter(0, std::move(call)); }
    void PostAfter(double realSeconds, std::function<void()> call);
    std::uint64_t AddStageHook(Stage stage, std::function<void()> hook);
    void RemoveStageHook(std::uint64_t token);
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            it = services_.emplace(std::type_index(typeid(T)), std::make_unique<T>(*this)).first;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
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

    // ---- used by the engine's own classes
    void OnComponentAttached(Component* c);
    void MarkLive(Component* c);
    // Called after a component's live, started or destroyed flag changed.
    void SyncStages(Component* c);
    void ActivateComponents(GameObject& object);
    void DeactivateComponents(GameObject& object);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    std::shared_ptr<RoutineState> StartRoutineState(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(Component* owner);
    void AddInvoke(Component* owner, const std::string& name, double delay, double rate,
                   std::function<void()> call);
    void CancelInvokes(Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string* name) const;
    bool building() const { return buildDepth_ > 0; }
    void StampWait(Wait& wait) {
        wait.sinceFrame = frameCount_;
        wait.sincePass = resumePass_;
        if (wait.kind == Wait::Kind::EndOfFrame) endOfFrameWaits_ = true;
    }
    Scene* SceneById(int id);

  private:
    struct Invocation {
        Ref<Component> owner;
        std::string name;
        double due;
        double rate;  // < 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    struct Posted {
        std::uint64_t seq;
        long long postedFrame;
        double due;
        std::function<void()> call;
    };
    struct Hook {
        std::uint64_t token;
        Stage stage;
        std::function<void()> call;
        bool removed = false;
    };
    // The components with work in one stage, in creation order, each with a
    // copy of whether it is live and started, so that a stage reads only the
    // components it calls. Removal leaves a hole in constant time; the holes
    // are closed at the end of a frame that made any, never while a stage
    // walks the list.
    struct StageList {
        static constexpr std::uint8_t kLive = 1;  // enabled on an active object, not destroyed
        static constexpr std::uint8_t kStarted = 2;
        std::vector<Component*> items;
        std::vector<std::uint8_t> states;
        std::size_t holes = 0;
        std::uint64_t additions = 0;  // bumped by every listing, which may move the vectors
    };

    static constexpr double kTimeEpsilon = 1e-6;
    static constexpr const char* kStageCallbackNames[kStageCallbackCount] = {
        "OnFixedStep", "OnFrame", "OnAfterFrame", "OnFocus", "OnPause", "OnLowMemory"};

    void NotifyFocus(bool focused);

    // One frame's stages, in the order Step() runs them.
    void AdvanceClocks();
    void AdvanceSceneLoads();
    void RunStarts();
    void RunFixedSteps();
    void RunStageHooks(Stage stage);
    void Activate(const std::shared_ptr<AsyncOperation>& op);
    void UnloadScenes(bool keepPersistent);
    // Destroys each tree at once, root by root in the order given; the memory
    // of everything destroyed is swept in one pass when the outermost call
    // ends, so tearing down N objects costs time linear in N.
    void DestroyNow(const std::vector<GameObject*>& roots);
    void DestroyTree(GameObject* root);
    void SweepDestroyed();
    void List(Component* c);
    void Unlist(Component* c);
    void CompactStages();
    void SwitchOff(const std::vector<GameObject*>& subtree);
    void CreateDeferred();
    void ResumeRoutines(bool endOfFrame);
    void ResumeOne(RoutineState& state);
    void EndRoutine(RoutineState& state);
    bool WaitOver(const RoutineState& state, bool endOfFrame) const;
    void RunInvokes();
    void ForgetInvokes(Component* owner);
    void DeliverPosted();
    void FlushDestroyed();
    // Calls fn on every live component listed for the callback, in creation
    // order; those listed while it runs wait for the next stage.
    template <class F>
    void Visit(StageCallback callback, bool startedOnly, F&& fn);
    Scene& TargetScene();

    Options options_;
    Engine* previousCurrent_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    StageList stages_[kStageCallbackCount];
    std::vector<GameObject*> pendingDestroy_;
    int destroyDepth_ = 0;
    std::size_t unswept_ = 0;  // destroyed objects whose memory is not yet swept
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Ref<Component>> toStart_;  // live but not yet started
    int buildDepth_ = 0;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::uint64_t routineSeq_ = 0;
    std::size_t endedRoutines_ = 0;  // ended, still in routines_ until a sweep
    bool endOfFrameWaits_ = false;   // a routine began waiting for the end of a frame
    std::uint64_t resumePass_ = 0;
    std::deque<Invocation> invokes_;
    std::vector<Posted> posted_;
    std::uint64_t postSeq_ = 0;
    std::vector<std::unique_ptr<Hook>> hooks_;  // stable while a hook runs
    std::uint64_t hookSeq_ = 0;
    bool hooksDirty_ = false;
    std::map<std::type_index, std::unique_ptr<EngineService>> services_;

    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::vector<Scene> scenes_;
    int nextSceneId_ = 1;
    int activeSceneId_ = 0;
    int buildingSceneId_ = 0;
    int persistentSceneId_ = 0;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    int unloadUnusedAssetsCalls_ = 0;
    int garbageCollections_ = 0;

    long long frameCount_ = 0;
    long long realNanos_ = 0;
    double gameTime_ = 0;
    // Simulated time is counted in frames since the frame's length (and, for
    // game time, the time scale) last changed, each run of frames starting
    // from where the one before ended: a sum of rounded frame lengths would
    // drift from frames / frame rate.
    double runDelta_ = -1;  // the frame length of the current run of frames
    long long runFrames_ = 0;
    long long runStartNanos_ = 0;
    double gameRunStep_ = -1;  // game seconds a frame, over the current run
    long long gameRunFrames_ = 0;
    double gameRunStart_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double fixedAccumulator_ = 0;
    float timeScale_ = 1.f;
    double simulatedFrameTime_ = 0;

    Application app_;
    Device device_;
    Clock clock_;
    Random random_;
};

// Static time accessors for game code, reading the current engine.
struct Time {
    static double delta() { return Engine::Current().deltaTime(); }
    static double unscaledDelta() { return Engine::Current().unscaledDeltaTime(); }
    static double time() { return Engine::Current().gameTime(); }
    static double realtime() { return Engine::Current().realTime(); }
    static long long frameCount() { return Engine::Current().frameCount(); }
    static float timeScale() { return Engine::Current().timeScale(); }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static double smoothedDelta() { return Engine::Current().smoothedFrameTime(); }
};

template <class F>
void Engine::Visit(StageCallback callback, bool startedOnly, F&& fn) {
    StageList& list = stages_[static_cast<std::size_t>(callback)];
    const std::uint8_t want =
        startedOnly ? StageList::kLive | StageList::kStarted : StageList::kLive;
    const std::size_t n = list.items.size();
    // The loop is kept as bare as a plain loop of virtual calls: the arrays
    // are read through local pointers rather than through the vectors after
    // every call, and nothing but the call itself branches per component.
    // The target of each call is predicted from the branches taken just
    // before it, so every extra one per component (a prefetch's bounds
    // check, a guessed target, a jump around a reload) leaves less of that
    // history for the targets and costs more than it saves. A component
    // listed by a callback may move the arrays; the pointers are read again
    // then, out of the common path.
    //
    // What a callback throws is caught around the whole loop, which then
    // resumes after the component that threw: a try block costs nothing
    // until something is thrown, and the index it resumes from is live
    // across every call anyway.
    Component* const* items = list.items.data();
    const std::uint8_t* states = list.states.data();
    std::uint64_t additions = list.additions;
    std::size_t i = 0;
    for (;;) {
        try {
            for (; i < n; ++i) {
                if ((states[i] & want) != want) continue;
                fn(*items[i]);
                if (list.additions != additions) [[unlikely]] {
                    additions = list.additions;
                    items = list.items.data();
                    states = list.states.data();
                }
            }
            return;
        } catch (...) {
            LogThrown(list.items[i], kStageCallbackNames[static_cast<std::size_t>(callback)]);
            ++i;
            additions = list.additions;
            items = list.items.data();
            states = list.states.data();
        }
    }
}

}  // namespace engine
