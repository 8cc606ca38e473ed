#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"

// The game's music and short sounds: on-foot music, the car radio, one-shot
// effects, coins, buttons and hurt sounds. Each operation plays only while the
// saved "CanPlaySounds" is 1 (absent counts as 1).
class BGMusicManager : public engine::Component {
  public:
    // The registered manager; test it before use, it reads as none once its
    // scene is gone.
    static inline engine::Ref<BGMusicManager> Instance;

    engine::Ref<media::AudioSource> SfxAudioSource;
    engine::Ref<media::AudioSource> SfxAudioSourceLoud;
    engine::Ref<media::AudioSource> DamageAudioSource;
    // Driven by the mission countdown directly.
    engine::Ref<media::AudioSource> SfxTimerSource;
    engine::Ref<media::AudioSource> BgAudioSource;
    media::AudioClipRef ButtonClip;
    media::AudioClipRef BGClip;        // on-foot music
    media::AudioClipRef BGChangeClip;  // radio switch sound
    media::AudioClipRef coinAudio;
    std::vector<media::AudioClipRef> CarBGClip;  // radio stations
    std::vector<media::AudioClipRef> MaleHurtClip;
    std::vector<media::AudioClipRef> FeMaleHurtClip;
    // The next station the radio button plays.
    int currentCarClipIndex = 0;

    void ButtonSound();
    void PlayButtonSound();
    void PlayCoinSound();
    void PlaySingleSoundLowSfx(media::AudioClipRef Clip, float SoundVolume);
    void PlaySingleSoundLoudSfx(media::AudioClipRef Clip, float SoundVolume);
    void PlayMaleDamage();
    void PlayFeMaleDamage();
    // The switch sound, then targetClip as the music from its start.
    void PlayBGChangeThenSwitch(media::AudioClipRef targetClip);
    // A random station; the radio button's position stays where it was.
    void ChangeToCarBg();
    void ChangeToOrignalBG();
    // The radio button: the next station, or off after the last one.
    void PlayNextCarClip();

  protected:
    void OnCreate() override;

  private:
    static bool CanPlaySounds();
    static void OneShot(media::AudioSource* source, const media::AudioClipRef& clip, float volume,
                        const char* what);
    void SwitchMusic(const media::AudioClipRef& clip);
    void PlayRandomHurt(const std::vector<media::AudioClipRef>& clips, const char* what);
};
