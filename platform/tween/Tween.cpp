#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/tween/TweenRunner.h"

namespace tween {

namespace {
// Sixty frames of 1/60 add up to a little less than 1; without the tolerance
// a 1 s tween would end a frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Tween::State {
    std::function<void()> begin;
    std::function<void(float)> apply;
    double duration = 0;
    double delay = 0;
    bool unscaled = false;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // < 0: forever
    LoopType loopType = LoopType::Restart;
    bool hasTarget = false;
    engine::Ref<engine::Object> target;
    Callback onStart;
    Callback onUpdate;
    Callback onComplete;

    long long createdFrame = 0;
    bool active = true;
    bool paused = false;
    bool started = false;
    double waited = 0;  // of the delay
    double played = 0;  // into the current loop
    int loopsDone = 0;

    bool TargetGone() const { return hasTarget && !target; }
    bool Live() const { return active && !TargetGone(); }
    bool Backwards(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }

    // Callbacks may kill the tween or destroy its target, so each step
    // re-checks before going on.
    void Begin() {
        started = true;
        if (begin) begin();
        if (Live() && onStart) onStart();
    }

    void Apply(float progress) {
        if (apply) apply(progress);
        if (Live() && onUpdate) onUpdate();
    }

    void Finish() {
        // The last loop's end is applied as is, not through the ease, so
        // every ease lands on the exact end value.
        int last = loops < 0 ? 0 : loops - 1;
        Apply(Backwards(last) ? 0.f : 1.f);
        if (!Live()) return;
        active = false;
        if (onComplete) onComplete();
    }
};

Tween Tween::Progress(std::function<void()> begin, std::function<void(float)> apply,
                      float duration) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) {
        engine::Log::Error("A tween was made with no engine running");
        return Tween();
    }
    auto state = std::make_shared<State>();
    state->begin = std::move(begin);
    state->apply = std::move(apply);
    state->duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.0;
    state->createdFrame = engine->Time().frameCount();
    Tween made(std::move(state));
    engine->Service<TweenRunner>().Add(made);
    return made;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_ && !state_->started && std::isfinite(seconds)) {
        state_->delay = std::max(0.f, seconds);
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (state_) state_->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        state_->loops = loops < 0 ? -1 : std::max(1, loops);
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTarget(engine::Object* target) {
    if (state_) {
        state_->hasTarget = target != nullptr;
        state_->target = target;
    }
    return *this;
}

Tween& Tween::OnStart(Callback call) {
    if (state_) state_->onStart = std::move(call);
    return *this;
}

Tween& Tween::OnUpdate(Callback call) {
    if (state_) state_->onUpdate = std::move(call);
    return *this;
}

Tween& Tween::OnComplete(Callback call) {
    if (state_) state_->onComplete = std::move(call);
    return *this;
}

void Tween::Kill(bool complete) {
    if (complete) {
        Complete();
        return;
    }
    if (state_) state_->active = false;
}

void Tween::Complete() {
    // A callback may drop every other handle; this copy keeps the state
    // alive until the call returns.
    auto s = state_;
    if (!s || !s->active) return;
    if (s->TargetGone()) {
        s->active = false;
        return;
    }
    if (!s->started) {
        // Completing a tween still in its delay still starts it, so start
        // and completion listeners always come in pairs.
        s->Begin();
        if (!s->Live()) return;
    }
    s->Finish();
}

void Tween::CompleteSilently() {
    auto s = state_;
    if (!s || !s->active) return;
    s->active = false;
    if (s->TargetGone()) return;
    if (!s->started) {
        s->started = true;
        if (s->begin) s->begin();
    }
    int last = s->loops < 0 ? 0 : s->loops - 1;
    if (s->apply) s->apply(s->Backwards(last) ? 0.f : 1.f);
}

void Tween::Pause() {
    if (state_) state_->paused = true;
}

void Tween::Play() {
    if (state_) state_->paused = false;
}

bool Tween::IsActive() const {
    return state_ && state_->Live();
}

bool Tween::IsPlaying() const {
    return IsActive() && !state_->paused;
}

void Tween::Deactivate() {
    if (state_) state_->active = false;
}

bool Tween::Advance(long long frame, double gameDelta, double realDelta) {
    auto s = state_;
    if (!s || !s->active) return false;
    if (s->TargetGone()) {
        s->active = false;
        return false;
    }
    if (s->paused || s->createdFrame == frame) return true;

    double dt = s->unscaled ? realDelta : gameDelta;
    if (!s->started) {
        s->waited += dt;
        if (s->waited + kTimeEpsilon < s->delay) return true;
        // Time past the end of the delay is not lost; it is the tween's own.
        dt = std::max(0.0, s->waited - s->delay);
        s->Begin();
        if (!s->Live()) return false;
    }

    s->played += dt;
    while (s->duration <= 0 || s->played + kTimeEpsilon >= s->duration) {
        bool lastLoop = s->loops >= 0 && s->loopsDone + 1 >= s->loops;
        if (lastLoop) {
            s->Finish();
            return false;
        }
        ++s->loopsDone;
        if (s->duration <= 0) {
            // An instant tween that loops forever wraps once a frame rather
            // than spinning here.
            s->played = 0;
            s->Apply(s->Backwards(s->loopsDone) ? 0.f : 1.f);
            return s->Live();
        }
        s->played = std::max(0.0, s->played - s->duration);
    }

    float t = static_cast<float>(std::clamp(s->played / s->duration, 0.0, 1.0));
    if (s->Backwards(s->loopsDone)) t = 1.f - t;
    s->Apply(Evaluate(s->ease, t));
    return s->Live();
}

float Tween::Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - (2.f - 2.f * t) * (2.f - 2.f * t) * 0.5f;
        case Ease::OutBack: {
            constexpr float overshoot = 1.70158f;
            float u = t - 1.f;
            return 1.f + (overshoot + 1.f) * u * u * u + overshoot * u * u;
        }
        case Ease::OutBounce: {
            constexpr float k = 7.5625f;
            constexpr float d = 2.75f;
            if (t < 1.f / d) return k * t * t;
            if (t < 2.f / d) {
                t -= 1.5f / d;
                return k * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return k * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return k * t * t + 0.984375f;
        }
    }
    return t;
}

}  // namespace tween
