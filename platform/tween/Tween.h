#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"

namespace tween {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce };
enum class LoopType { Restart, Yoyo };

class TweenRunner;

// A handle to a running tween. Copies share one tween, so the code that made
// it and the runner that advances it see the same state; a default-made
// handle is empty and every call on it does nothing.
//
// Timing is exact to a frame: a tween never moves in the frame that made it;
// from the next frame on it takes each frame's delta, so a 1 s tween at 60
// frames a second lands on its end value on the 60th frame after that one.
class Tween {
  public:
    using Callback = std::function<void()>;

    Tween() = default;

    // The general form every factory builds on: `begin` runs once when the
    // delay ends (to read start values), `apply` receives the eased progress,
    // 0 at the start and exactly 1 (or 0, for a yoyo ending backwards) at the
    // end. Registers with the current engine's runner.
    static Tween Progress(std::function<void()> begin, std::function<void(float)> apply,
                          float duration);

    // Only before the tween has started.
    Tween& SetDelay(float seconds);
    // true: real time, running on while the game is paused or slowed.
    Tween& SetUpdate(bool unscaled);
    Tween& SetEase(Ease ease);
    // Plays `loops` times in all; -1 plays forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Once the target is destroyed the tween stops, silently, before it can
    // touch what is gone.
    Tween& SetTarget(engine::Object* target);
    // When the delay ends.
    Tween& OnStart(Callback call);
    // After every change of the target's value.
    Tween& OnUpdate(Callback call);
    Tween& OnComplete(Callback call);

    // With complete, jumps to the end first and fires completion.
    void Kill(bool complete = false);
    void Complete();
    // Jumps to the end value and stops, with no start, update or completion
    // call: for a tween that a newer one replaces, whose listeners must not
    // act on a state that is already gone.
    void CompleteSilently();
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;

    static float Evaluate(Ease ease, float t);

  private:
    friend class TweenRunner;
    struct State;

    explicit Tween(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // False once the tween is over and can be dropped.
    bool Advance(long long frame, double gameDelta, double realDelta);
    void Deactivate();

    std::shared_ptr<State> state_;
};

}  // namespace tween
