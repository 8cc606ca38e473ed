#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

// The engine's own lifetime, the frame and the order of its stages, the
// stage hooks of platform services, and operating-system notices.

namespace engine {

namespace {
Engine* g_current = nullptr;
std::uint64_t g_engineSerial = 0;
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options)
    : serial_(++g_engineSerial),
      time_(options.frameDelta),
      scheduler_(time_),
      scenes_(*this, options.sceneLoadSeconds),
      objects_(*this),
      random_(options.seed) {
    previousCurrent_ = g_current;
    g_current = this;
    Log::SetStamp(
        [this] { return std::pair<long long, double>(time_.frameCount(), time_.realTime()); });
    // The launch's own focus event, delivered with the first frame's services.
    scheduler_.Post([this] { NotifyFocus(app_.focused()); });
}

std::size_t Engine::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::RememberService(std::size_t slot, EngineService* service) const {
    if (closingServices_) return;
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service;
}

Engine::~Engine() {
    // Let components run their disable and destroy hooks while the engine and
    // its services are still whole.
    objects_.DestroyRoots(nullptr);
    scheduler_.DropRoutines();
    objects_.FreeAll();
    // A service going may look up another: from the map alone while they go.
    serviceSlots_.clear();
    closingServices_ = true;
    services_.clear();
    if (g_current == this) g_current = previousCurrent_;
    if (g_current) {
        Engine* e = g_current;
        Log::SetStamp([e] {
            return std::pair<long long, double>(e->time_.frameCount(), e->time_.realTime());
        });
    } else {
        Log::SetStamp({});
    }
}

Engine& Engine::Current() {
    if (!g_current) {
        std::fputs("engine: no engine is running\n", stderr);
        std::abort();
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

// The frame, stage by stage (see the order in Engine.h).
void Engine::Step() {
    clock_.Advance(time_.Advance());
    scenes_.AdvanceSceneLoads();
    objects_.RunStarts();
    RunFixedSteps();

    RunStageHooks(Stage::Services);
    scheduler_.DeliverPosted();

    objects_.Visit(StageCallback::Frame, true, [](Component& c) { c.OnFrame(); });

    scheduler_.ResumeRoutines(false);
    scheduler_.RunInvokes();

    RunStageHooks(Stage::Tweens);

    objects_.Visit(StageCallback::AfterFrame, true, [](Component& c) { c.OnAfterFrame(); });

    scheduler_.ResumeRoutines(true);
    RunStageHooks(Stage::EndOfFrame);
    objects_.FlushDestroyed();
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime();
    while (fixedAccumulator_ + FrameClock::kEpsilon >= time_.fixedDeltaTime()) {
        fixedAccumulator_ -= time_.fixedDeltaTime();
        objects_.Visit(StageCallback::FixedStep, true, [](Component& c) { c.OnFixedStep(); });
        RunStageHooks(Stage::FixedStep);
    }
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::StepSeconds(double realSeconds) {
    double end = time_.realTime() + realSeconds - FrameClock::kEpsilon;
    while (time_.realTime() < end) Step();
}

bool Engine::StepUntil(const std::function<bool()>& predicate, double limitSeconds) {
    double end = time_.realTime() + limitSeconds;
    while (!predicate()) {
        if (time_.realTime() >= end - FrameClock::kEpsilon) return false;
        Step();
    }
    return true;
}

std::uint64_t Engine::AddStageHook(Stage stage, std::function<void()> hook) {
    hooks_.push_back(std::make_unique<Hook>(Hook{++hookSeq_, stage, std::move(hook)}));
    return hookSeq_;
}

void Engine::RemoveStageHook(std::uint64_t token) {
    // Only marked here: a hook may remove itself while it runs.
    for (auto& h : hooks_) {
        if (h->token == token) h->removed = true;
    }
    hooksDirty_ = true;
}

void Engine::RunStageHooks(Stage stage) {
    // By index, since hooks added while this runs join from the next stage
    // on; each hook is its own allocation, so it stays put while it runs
    // even if the list grows, and is called where it lies, never copied.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Hook& h = *hooks_[i];
        if (h.stage != stage || h.removed || !h.call) continue;
        CallGuarded(nullptr, "a stage hook", h.call);
    }
    if (hooksDirty_ && stage == Stage::EndOfFrame) {
        std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
        hooksDirty_ = false;
    }
}

void Engine::SetFocus(bool focused) {
    if (app_.SetPlayerAway(!focused)) NotifyFocus(app_.focused());
}

void Engine::CoverApp() {
    if (app_.Cover()) NotifyFocus(app_.focused());
}

void Engine::UncoverApp() {
    if (app_.Uncover()) NotifyFocus(app_.focused());
}

void Engine::NotifyFocus(bool focused) {
    objects_.Visit(StageCallback::Focus, false, [focused](Component& c) { c.OnFocus(focused); });
    app_.focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    app_.paused_ = paused;
    objects_.Visit(StageCallback::Pause, false, [paused](Component& c) { c.OnPause(paused); });
    app_.pauseChanged.Invoke(paused);
}

void Engine::RaiseLowMemory() {
    objects_.Visit(StageCallback::LowMemory, false, [](Component& c) { c.OnLowMemory(); });
    app_.lowMemory.Invoke();
}

}  // namespace engine
