#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace tween {

TweenRunner::TweenRunner(engine::Engine& engine) : engine_(engine) {
    hook_ = engine_.AddStageHook(engine::Stage::Tweens, [this] { Advance(); });
}

TweenRunner::~TweenRunner() {
    engine_.RemoveStageHook(hook_);
    // A handle kept past the engine must not reach into a world that is gone.
    for (Tween& t : tweens_) t.Deactivate();
}

void TweenRunner::Add(Tween tween) {
    tweens_.push_back(std::move(tween));
}

std::size_t TweenRunner::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.IsActive(); }));
}

void TweenRunner::Advance() {
    long long frame = engine_.Time().frameCount();
    double gameDelta = engine_.Time().deltaTime();
    double realDelta = engine_.Time().unscaledDeltaTime();
    // Callbacks may add tweens, which grows the list under us; those wait
    // for the next frame anyway, so only the ones there at the start are
    // visited, by index and by copy.
    std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween t = tweens_[i];
        t.Advance(frame, gameDelta, realDelta);
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.IsActive(); });
}

}  // namespace tween
