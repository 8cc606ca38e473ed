#include "platform/engine/FrameClock.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace engine {

std::chrono::nanoseconds FrameClock::Advance() {
    ++frameCount_;
    const double delta = frameDelta_;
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
    return std::chrono::nanoseconds(realNanos_ - before);
}

void FrameClock::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || std::isinf(scale)) {
        Log::Error("Time scale must be a finite number of zero or more, not " + ToText(scale));
        return;
    }
    timeScale_ = scale;
}

}  // namespace engine
