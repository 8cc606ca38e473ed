/*
 * Reads and writes the master volume and global pause in the current engine's ListenerState
 * service, the same one whose paused flag AudioSource checks each frame.
 */
#include "platform/media/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/media/ListenerState.h"

namespace media {

namespace {
ListenerState& State() {
    return engine::Engine::Current().Service<ListenerState>();
}
}  // namespace

float AudioListener::volume() {
    return State().volume;
}

void AudioListener::SetVolume(float volume) {
    // clamp would let NaN through, as its comparisons with NaN are false.
    if (std::isnan(volume)) {
        engine::Log::Error("AudioListener refused a volume that is not a number");
        return;
    }
    State().volume = std::clamp(volume, 0.f, 1.f);
}

bool AudioListener::pause() {
    return State().paused;
}

void AudioListener::SetPause(bool paused) {
    State().paused = paused;
}

}  // namespace media
