/*
 * Plays one factory-made tween at a time, killing the held one before its handle is replaced.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace tween {

void TweenAnimation::OnStart() {
    if (autoPlay) DORestart();
}

void TweenAnimation::OnDestroy() {
    DOKill();
}

void TweenAnimation::DORestart() {
    // Leaves the target where the old tween had brought it, with no completion call.
    tween_.Kill();
    if (!factory) {
        engine::Log::Error("TweenAnimation on '" + name() + "' has no tween to play");
        tween_ = Tween();
        return;
    }
    tween_ = factory(*this);
}

void TweenAnimation::DOPlay() {
    // A paused tween still counts as active; a finished or killed one does not, so it is made
    // afresh.
    if (tween_.IsActive()) {
        tween_.Play();
        return;
    }
    DORestart();
}

void TweenAnimation::DOKill() {
    tween_.Kill();
}

}  // namespace tween
