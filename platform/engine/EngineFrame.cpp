#include "platform/engine/Engine.h"

#include <cmath>

#include "platform/engine/Text.h"

// One frame: the order of its stages, the clocks, starts and fixed steps.

namespace engine {

void Engine::MarkLive(Component* c) {
    c->live_ = true;
    SyncStages(c);
    if (!c->started_) toStart_.emplace_back(c);
}

void Engine::RunStarts() {
    // Only components that went live unstarted are queued, so a steady frame
    // does not scan every component for starts. Creation order is kept.
    if (toStart_.empty()) return;
    auto batch = std::move(toStart_);
    toStart_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroying_) continue;
        if (!c->live_) continue;  // queued again when it goes live
        c->started_ = true;
        SyncStages(c);
        CallGuarded(c, "OnStart", [c] { c->OnStart(); });
    }
}

// The frame, stage by stage (see the order in Engine.h).
void Engine::Step() {
    AdvanceClocks();
    AdvanceSceneLoads();
    RunStarts();
    RunFixedSteps();

    RunStageHooks(Stage::Services);
    DeliverPosted();

    Visit(StageCallback::Frame, true, [](Component& c) { c.OnFrame(); });

    ResumeRoutines(false);
    RunInvokes();

    RunStageHooks(Stage::Tweens);

    Visit(StageCallback::AfterFrame, true, [](Component& c) { c.OnAfterFrame(); });

    ResumeRoutines(true);
    RunStageHooks(Stage::EndOfFrame);
    FlushDestroyed();
}

void Engine::AdvanceClocks() {
    ++frameCount_;
    const double delta = options_.frameDelta;
    // 1,800 frames at 60 fps are 30 s exactly, not 1,800 frames of
    // 16,666,667 ns; a new frame rate starts a new run from where time stands.
    if (delta != runDelta_) {
        runDelta_ = delta;
        runFrames_ = 0;
        runStartNanos_ = realNanos_;
    }
    ++runFrames_;
    const long long before = realNanos_;
    realNanos_ = runStartNanos_ + std::llround(static_cast<double>(runFrames_) * delta * 1e9);
    unscaledDeltaTime_ = delta;
    deltaTime_ = delta * timeScale_;
    if (deltaTime_ != gameRunStep_) {
        gameRunStep_ = deltaTime_;
        gameRunFrames_ = 0;
        gameRunStart_ = gameTime_;
    }
    ++gameRunFrames_;
    gameTime_ = gameRunStart_ + static_cast<double>(gameRunFrames_) * gameRunStep_;
    clock_.Advance(std::chrono::nanoseconds(realNanos_ - before));
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime()) {
        fixedAccumulator_ -= fixedDeltaTime();
        Visit(StageCallback::FixedStep, true, [](Component& c) { c.OnFixedStep(); });
        RunStageHooks(Stage::FixedStep);
    }
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::StepSeconds(double realSeconds) {
    double end = realTime() + realSeconds - kTimeEpsilon;
    while (realTime() < end) Step();
}

bool Engine::StepUntil(const std::function<bool()>& predicate, double limitSeconds) {
    double end = realTime() + limitSeconds;
    while (!predicate()) {
        if (realTime() >= end - kTimeEpsilon) return false;
        Step();
    }
    return true;
}

void Engine::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || std::isinf(scale)) {
        Log::Error("Time scale must be a finite number of zero or more, not " + ToText(scale));
        return;
    }
    timeScale_ = scale;
}

}  // namespace engine
