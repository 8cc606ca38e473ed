#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/media/AudioClip.h"

namespace media {

// Plays one clip at a time and any number of one-shots over it. Playback is
// simulated by the clock: a clip that is not looped ends after its length in
// real time, since sound keeps its pace while the game is slowed or frozen.
class AudioSource : public engine::Component {
  public:
    // One request to make a sound, kept so tests and reports can hear what
    // the game asked for: the latest kHistoryLimit of them, so that a long
    // session's footsteps and sirens do not grow the heap for ever.
    struct Played {
        enum class Kind { Play, OneShot };
        Kind kind;
        std::string clip;
        float volumeScale;
        long long frame;
    };
    static constexpr std::size_t kHistoryLimit = 1024;
    std::vector<Played> history;

    const AudioClipRef& clip() const { return clip_; }
    // A new clip stops the old one; it would not carry on from where that was.
    void SetClip(AudioClipRef clip);
    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // From the start of the clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // True while the clip runs, not while it is paused.
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(position_); }

    // Over whatever is playing; it never interrupts the clip.
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.f);

  protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    void Remember(Played played);

    bool CanPlay(const char* what) const;

    AudioClipRef clip_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    long long startedFrame_ = -1;
};

}  // namespace media
