#pragma once

#include "platform/engine/Component.h"

namespace media {

// An effect that plays for its duration (looping or once) in game time, or
// in real time when it is set to ignore the time scale. Nothing is drawn; a
// test or report reads whether it plays and how often it was started.
class ParticleSystem : public engine::Component {
  public:
    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    bool useUnscaledTime = false;

    // From the start; a system that is already playing starts over.
    void Play();
    // Stops at once; the next Play starts from the beginning.
    void Stop();
    void Pause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int playCount() const { return plays_; }

  protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.f;
    int plays_ = 0;
};

}  // namespace media
