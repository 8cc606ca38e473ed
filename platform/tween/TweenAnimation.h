#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace tween {

// A tween set up by the scene rather than by code: the scene supplies how to
// make it, and each restart makes a fresh one, so it always starts from the
// target's values at that moment.
class TweenAnimation : public engine::Component {
  public:
    std::function<Tween(TweenAnimation&)> factory;
    // Plays on start.
    bool autoPlay = true;

    // Kills the running tween, if any, and makes a new one.
    void DORestart();
    // Resumes a paused tween, or makes one when none is running.
    void DOPlay();
    void DOKill();

    const Tween& tween() const { return tween_; }

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    Tween tween_;
};

}  // namespace tween
