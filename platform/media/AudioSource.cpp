/*
 * Simulates playback with a position in seconds. Play resets it, OnFrame advances it by unscaled
 * time until the clip wraps or stops, and disabling the source stops it. Play and PlayOneShot both
 * pass CanPlay and leave an entry in the history, but a one-shot touches none of the playback
 * state.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/media/ListenerState.h"

namespace media {

namespace {
// Slack in seconds for summed frame times: ten steps of 0.1 add up to slightly less than 1, yet
// must end a one-second clip.
constexpr double kTimeEpsilon = 1e-6;
}

void AudioSource::SetClip(AudioClipRef clip) {
    // Setting the same clip again leaves it playing.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN fails every comparison, so clamp would let it through.
    if (std::isnan(volume)) {
        engine::Log::Error("AudioSource on '" + name() + "' refused a volume that is not a number");
        return;
    }
    volume_ = std::clamp(volume, 0.f, 1.f);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    engine::Log::Debug(std::string(what) + " on '" + name() +
                       "' ignored: the audio source is disabled");
    return false;
}

void AudioSource::Play() {
    if (!clip_) {
        engine::Log::Error("AudioSource on '" + name() + "' has no clip to play");
        return;
    }
    if (!CanPlay("Play")) return;
    playing_ = true;
    paused_ = false;
    position_ = 0;
    startedFrame_ = gameObject().engine().Time().frameCount();
    Remember({Played::Kind::Play, clip_->name(), 1.f, startedFrame_});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    // Pausing a stopped source leaves no flag behind.
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip) {
        engine::Log::Error("PlayOneShot on '" + name() + "' was given no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    Remember({Played::Kind::OneShot, clip->name(), volumeScale,
              gameObject().engine().Time().frameCount()});
}

void AudioSource::Remember(Played played) {
    // The oldest goes; the vector keeps its room, so a full history costs
    // no allocation either.
    if (history.size() >= kHistoryLimit) history.erase(history.begin());
    history.push_back(std::move(played));
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnFrame() {
    engine::Engine& engine = gameObject().engine();
    if (!playing_ || paused_ || !clip_ || engine.Service<ListenerState>().paused) return;
    // The frame that started the clip is its position 0, whichever side of
    // this call the start happened on.
    if (startedFrame_ == engine.Time().frameCount()) return;
    position_ += engine.Time().unscaledDeltaTime();
    double length = clip_->length();
    if (position_ + kTimeEpsilon < length) return;
    // A looped clip of zero length stops instead, as fmod by zero gives NaN.
    if (loop_ && length > 0) {
        // The overshoot is kept so the loop holds its pace: 2.25 in a 2-second clip becomes 0.25.
        position_ = std::fmod(position_, length);
        // A remainder within the slack of the end is already the next loop's start.
        if (position_ + kTimeEpsilon >= length) position_ = 0;
    } else {
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace media
