/*
 * Plays clips through an AudioSource and steps the engine frame by frame, then reads the source's
 * position, playing flag and history of requests. Sixty frames make one second, which is how the
 * expected times follow from the frame counts. Clip time runs on real time, so a frozen game does
 * not hold it, while pausing the source or the listener does. The listener's settings are reached
 * through static calls but are kept per engine.
 */
#include "platform/media/AudioSource.h"

#include <memory>

#include "platform/media/AudioListener.h"
#include "support/EngineTest.h"

namespace {

using media::AudioClip;
using media::AudioSource;
using Kind = AudioSource::Played::Kind;

class AudioSourceTest : public EngineTest {
  protected:
    media::AudioClipRef music = std::make_shared<AudioClip>("CityTheme", 120.f);
    media::AudioClipRef coin = std::make_shared<AudioClip>("Coin", 0.4f);

    // Built in a scope, as scenes are, so the clip is in place before the
    // source wakes.
    AudioSource* MakeSource(media::AudioClipRef clip, bool playOnAwake) {
        eng->Objects().BeginBuild();
        auto* source = eng->CreateObject("Speaker")->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetPlayOnAwake(playOnAwake);
        eng->Objects().EndBuild();
        return source;
    }
};

TEST_F(AudioSourceTest, OneShotPlaysOverMusicWithoutInterruptingIt) {
    AudioSource* source = MakeSource(music, true);
    source->SetLoop(true);
    StepFrames(60);
    source->PlayOneShot(coin, 0.5f);
    StepFrames(60);

    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), music);
    // 60 frames before the one-shot and 60 after it make 2 seconds, so the one-shot neither moved
    // nor restarted the music.
    EXPECT_NEAR(source->time(), 2.f, 1e-4);
    ASSERT_EQ(source->history.size(), 2u);
    EXPECT_EQ(source->history[0].kind, Kind::Play);
    EXPECT_EQ(source->history[0].clip, "CityTheme");
    // The music started on waking, before the first step, so it is recorded at frame 0.
    EXPECT_EQ(source->history[0].frame, 0);
    EXPECT_EQ(source->history[1].kind, Kind::OneShot);
    EXPECT_EQ(source->history[1].clip, "Coin");
    EXPECT_EQ(source->history[1].volumeScale, 0.5f);
    EXPECT_EQ(source->history[1].frame, 60);
}

// A long session plays sounds without end; only the latest are kept.
TEST_F(AudioSourceTest, KeepsOnlyTheLatestSoundsItWasAskedFor) {
    AudioSource* source = MakeSource(music, true);
    const std::size_t extra = 100;
    for (std::size_t i = 0; i < AudioSource::kHistoryLimit + extra; ++i) {
        source->PlayOneShot(coin, 0.5f);
        StepFrames(1);
    }
    ASSERT_EQ(source->history.size(), AudioSource::kHistoryLimit);
    // The music's start and the first one-shots went; the last one is there.
    EXPECT_EQ(source->history.front().kind, Kind::OneShot);
    // The history was given the music's start and kHistoryLimit + 100 one-shots, one per frame
    // from frame 0. The oldest 101 entries went: the music and the shots of frames 0 to 99. The
    // front is therefore the shot of frame 100.
    EXPECT_EQ(source->history.front().frame, static_cast<long long>(extra));
    EXPECT_EQ(source->history.back().frame,
              static_cast<long long>(AudioSource::kHistoryLimit + extra - 1));
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthInRealTimeEvenWhenTheGameIsFrozen) {
    AudioSource* source = MakeSource(std::make_shared<AudioClip>("Horn", 1.f), false);
    eng->Time().SetTimeScale(0.f);
    source->Play();
    // At 59 frames the one-second clip has a frame left to run; the sixtieth ends it.
    StepFrames(59);
    EXPECT_TRUE(source->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopedClipWrapsAndPlayRestartsFromTheBeginning) {
    AudioSource* source = MakeSource(std::make_shared<AudioClip>("Engine", 1.f), true);
    source->SetLoop(true);
    StepFrames(90);
    EXPECT_TRUE(source->isPlaying());
    // 90 frames are 1.5 seconds; less one full pass of 1 second, that leaves 0.5.
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    source->Play();
    EXPECT_EQ(source->time(), 0.f);
    // The start on waking and the explicit Play are recorded; the wrap in between adds no entry.
    EXPECT_EQ(source->history.size(), 2u);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndListenerPauseHoldsEverySource) {
    AudioSource* source = MakeSource(music, true);
    StepFrames(30);
    source->Pause();
    StepFrames(30);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    media::AudioListener::SetPause(true);
    StepFrames(30);
    media::AudioListener::SetPause(false);
    StepFrames(30);
    EXPECT_TRUE(source->isPlaying());
    // Of the 120 frames only the first 30 and the last 30 count. The 30 under Pause and the 30
    // under the listener's pause add nothing, which leaves 60 frames, or 1 second.
    EXPECT_NEAR(source->time(), 1.f, 1e-4);
}

TEST_F(AudioSourceTest, MissingClipOrDisabledSourceIsLoggedAndIgnored) {
    AudioSource* source = MakeSource(nullptr, true);
    source->Play();
    source->PlayOneShot(nullptr);
    // The source gets its clip before it is disabled, so the last refusal can only come from its
    // being disabled.
    source->SetClip(coin);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->history.empty());
    EXPECT_TRUE(Logged("AudioSource on 'Speaker' has no clip to play"));
    EXPECT_TRUE(Logged("PlayOneShot on 'Speaker' was given no clip"));
    EXPECT_TRUE(Logged("Play on 'Speaker' ignored: the audio source is disabled"));
}

TEST_F(AudioSourceTest, DisablingStopsTheClip) {
    AudioSource* source = MakeSource(music, true);
    StepFrames(10);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Switching the object off rewinds the clip, unlike Pause, which keeps the position.
    EXPECT_EQ(source->time(), 0.f);
}

TEST_F(AudioSourceTest, ListenerSettingsBelongToTheirEngine) {
    media::AudioListener::SetVolume(0.25f);
    media::AudioListener::SetPause(true);
    {
        // While this second engine lives, the static calls reach its settings, which start from
        // the defaults. Once the scope ends they reach the first engine's again, still at 0.25 and
        // paused.
        engine::Engine other;
        EXPECT_EQ(media::AudioListener::volume(), 1.f);
        EXPECT_FALSE(media::AudioListener::pause());
        media::AudioListener::SetVolume(0.5f);
        EXPECT_EQ(media::AudioListener::volume(), 0.5f);
    }
    EXPECT_EQ(media::AudioListener::volume(), 0.25f);
    EXPECT_TRUE(media::AudioListener::pause());
    // Volume is clamped to the range 0 to 1: 3 becomes 1, and -1 becomes 0.
    media::AudioListener::SetVolume(3.f);
    EXPECT_EQ(media::AudioListener::volume(), 1.f);
    media::AudioListener::SetVolume(-1.f);
    EXPECT_EQ(media::AudioListener::volume(), 0.f);
}

}  // namespace
