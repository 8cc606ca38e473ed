#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace tween {

// Owns the engine's running tweens and advances them once a frame, after
// routines and before the after-frame callbacks, so cameras see the frame's
// final poses.
class TweenRunner : public engine::EngineService {
  public:
    explicit TweenRunner(engine::Engine& engine);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    void Add(Tween tween);
    // Tweens not yet over, paused ones included.
    std::size_t activeCount() const;

  private:
    void Advance();

    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    std::vector<Tween> tweens_;
};

}  // namespace tween
