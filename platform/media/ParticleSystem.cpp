#include "platform/media/ParticleSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace media {

void ParticleSystem::Play() {
    playing_ = true;
    paused_ = false;
    time_ = 0.f;
    ++plays_;
}

void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.f;
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
}

void ParticleSystem::OnFrame() {
    if (!playing_ || paused_) return;
    const engine::Engine& e = gameObject().engine();
    time_ +=
        static_cast<float>(useUnscaledTime ? e.Time().unscaledDeltaTime() : e.Time().deltaTime());
    // A microsecond of slack, as every timed wait here has: sixty steps of
    // 1/60 fall a hair short of one second.
    if (time_ + 1e-6f < duration) return;
    if (loop && duration > 0.f) {
        time_ = std::fmod(time_, duration);
    } else {
        Stop();
    }
}

}  // namespace media
