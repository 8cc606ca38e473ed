/*
 * Checks the saved sound switch, then sends effects through OneShot and background music through
 * SwitchMusic. The switch is read from preferences on each call, so a change counts from the next
 * call on, but turning it off does not by itself stop music that is already playing. A missing
 * source or an empty clip list is logged and skipped, so scenes may leave those fields unset. Car
 * radio changes go through PlayBGChangeThenSwitch, which pairs the switch sound with the new
 * music.
 */
#include "game/BGMusicManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

using engine::Log;

void BGMusicManager::OnCreate() {
    // The first manager keeps the registration; a later one takes it only when Instance reads as
    // none.
    if (!Instance) Instance = this;
}

bool BGMusicManager::CanPlaySounds() {
    return engine::Prefs::GetInt("CanPlaySounds", 1) == 1;
}

// Does not check the sound switch itself, so callers must have done so; what only names the sound
// in the log.
void BGMusicManager::OneShot(media::AudioSource* source, const media::AudioClipRef& clip,
                             float volume, const char* what) {
    if (!source) {
        Log::Debug(std::string("BGMusicManager: no audio source for ") + what);
        return;
    }
    source->PlayOneShot(clip, volume);
}

void BGMusicManager::SwitchMusic(const media::AudioClipRef& clip) {
    media::AudioSource* music = BgAudioSource.get();
    if (!music) {
        Log::Debug("BGMusicManager: no music source");
        return;
    }
    music->SetClip(clip);
    music->Play();
}

void BGMusicManager::ButtonSound() {
    if (!CanPlaySounds()) return;
    OneShot(SfxAudioSource.get(), ButtonClip, 1.f, "the button sound");
}

void BGMusicManager::PlayButtonSound() {
    if (!CanPlaySounds()) return;
    OneShot(SfxAudioSource.get(), ButtonClip, 1.f, "the button sound");
}

void BGMusicManager::PlayCoinSound() {
    if (!CanPlaySounds()) return;
    OneShot(SfxAudioSource.get(), coinAudio, 1.f, "the coin sound");
}

void BGMusicManager::PlaySingleSoundLowSfx(media::AudioClipRef Clip, float SoundVolume) {
    if (!CanPlaySounds()) return;
    OneShot(SfxAudioSource.get(), Clip, SoundVolume, "a low effect");
}

void BGMusicManager::PlaySingleSoundLoudSfx(media::AudioClipRef Clip, float SoundVolume) {
    if (!CanPlaySounds()) return;
    OneShot(SfxAudioSourceLoud.get(), Clip, SoundVolume, "a loud effect");
}

void BGMusicManager::PlayRandomHurt(const std::vector<media::AudioClipRef>& clips,
                                    const char* what) {
    if (!CanPlaySounds()) return;
    // Pick hands back a pointer, null when there is nothing to choose, so it is tested before
    // being dereferenced.
    const media::AudioClipRef* pick = gameObject().engine().random().Pick(clips);
    if (!pick) {
        Log::Debug(std::string("BGMusicManager: no ") + what + " clips to pick from");
        return;
    }
    OneShot(DamageAudioSource.get(), *pick, 1.f, what);
}

void BGMusicManager::PlayMaleDamage() {
    PlayRandomHurt(MaleHurtClip, "male hurt");
}

void BGMusicManager::PlayFeMaleDamage() {
    PlayRandomHurt(FeMaleHurtClip, "female hurt");
}

void BGMusicManager::PlayBGChangeThenSwitch(media::AudioClipRef targetClip) {
    // Its callers are gated already; checking again keeps a direct caller from
    // changing the music while sounds are off.
    if (!CanPlaySounds()) return;
    // The switch sound uses the effects source and the music its own source, so both can be heard
    // together.
    PlaySingleSoundLowSfx(BGChangeClip, 1.f);
    SwitchMusic(targetClip);
}

void BGMusicManager::ChangeToCarBg() {
    if (!CanPlaySounds()) return;
    const media::AudioClipRef* station = gameObject().engine().random().Pick(CarBGClip);
    if (!station) {
        Log::Debug("BGMusicManager: no car radio stations to pick from");
        return;
    }
    PlayBGChangeThenSwitch(*station);
}

void BGMusicManager::ChangeToOrignalBG() {
    if (!CanPlaySounds()) return;
    SwitchMusic(BGClip);
}

// With three stations the presses play 0, 1 and 2; the fourth finds the position at 3, stops the
// music and returns to 0, so the fifth plays station 0 again.
void BGMusicManager::PlayNextCarClip() {
    if (!CanPlaySounds()) return;
    if (currentCarClipIndex < 0) {
        // A scene value below zero has no station; start the dial over.
        Log::Debug("BGMusicManager: radio position " + std::to_string(currentCarClipIndex) +
                   " is not a station; back to the first");
        currentCarClipIndex = 0;
    }
    // The size is cast to int to keep the comparison signed; an empty list fails it at once and
    // goes straight to the stop.
    if (currentCarClipIndex < static_cast<int>(CarBGClip.size())) {
        PlayBGChangeThenSwitch(CarBGClip[static_cast<std::size_t>(currentCarClipIndex)]);
        ++currentCarClipIndex;
        return;
    }
    if (BgAudioSource) BgAudioSource->Stop();
    currentCarClipIndex = 0;
}
