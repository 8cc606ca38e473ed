/*
 * Drives the music manager through its public operations and reads the effect from the audio
 * sources: the history of sounds each has played, and the clip, position and playing state of the
 * background source. MakeManager builds a fully wired manager and points the fixture's source
 * references at it, so the helpers describe the manager made last. PlayEverything calls the
 * operations in a fixed order, which the on and off tests of the stored sound setting rely on for
 * their expected counts.
 */
#include "game/BGMusicManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

using engine::GameObject;
using media::AudioClip;
using media::AudioSource;

class BGMusicManagerTest : public EngineTest {
  protected:
    static media::AudioClipRef Clip(const std::string& name, float length = 60.f) {
        return std::make_shared<AudioClip>(name, length);
    }

    // Makes a new object with new sources on every call and redirects sfx, loud, damage and bg to
    // them. Histories therefore start empty for each manager, and the helpers no longer see the
    // sources of an earlier one.
    BGMusicManager* MakeManager(const std::string& name = "Audio") {
        // Everything up to EndBuild is one build step, so the manager has all its sources and
        // clips assigned by the time the build ends.
        eng->Objects().BeginBuild();
        GameObject* root = eng->CreateObject(name);
        auto* music = root->AddComponent<BGMusicManager>();
        auto source = [&](const char* n) {
            return eng->CreateObject(n, root)->AddComponent<AudioSource>();
        };
        sfx = source("Sfx");
        loud = source("Loud");
        damage = source("Damage");
        bg = source("Bg");
        music->SfxAudioSource = sfx;
        music->SfxAudioSourceLoud = loud;
        music->DamageAudioSource = damage;
        // The timer source is wired but not kept in the fixture, so SoundsMade does not count what
        // it plays.
        music->SfxTimerSource = source("Timer");
        music->BgAudioSource = bg;
        music->ButtonClip = Clip("Button", 0.2f);
        music->BGClip = Clip("OnFoot");
        music->BGChangeClip = Clip("Switch", 0.5f);
        music->coinAudio = Clip("Coin", 0.3f);
        // The list sizes matter to the tests: three stations make a radio cycle of four presses,
        // two male clips allow a random choice to be observed, and a single female clip makes that
        // pick predictable.
        music->CarBGClip = {Clip("Station1"), Clip("Station2"), Clip("Station3")};
        music->MaleHurtClip = {Clip("Ugh"), Clip("Argh")};
        music->FeMaleHurtClip = {Clip("Eek")};
        eng->Objects().EndBuild();
        return music;
    }

    // Names the clip the background source holds, or gives an empty string if it holds none.
    // Holding a clip does not mean it is playing, so tests check isPlaying separately.
    std::string Music() const { return bg->clip() ? bg->clip()->name() : ""; }
    static int Count(const AudioSource* s, const std::string& clip) {
        int n = 0;
        for (auto& p : s->history) n += p.clip == clip;
        return n;
    }
    std::size_t SoundsMade() const {
        return sfx->history.size() + loud->history.size() + damage->history.size() +
               bg->history.size();
    }
    // Every operation a caller can reach.
    static void PlayEverything(BGMusicManager* m) {
        m->ButtonSound();
        m->PlayButtonSound();
        m->PlayCoinSound();
        m->PlaySingleSoundLowSfx(Clip("Low"), 0.5f);
        m->PlaySingleSoundLoudSfx(Clip("Bang"), 0.8f);
        m->PlayMaleDamage();
        m->PlayFeMaleDamage();
        m->PlayBGChangeThenSwitch(Clip("Target"));
        m->ChangeToCarBg();
        m->ChangeToOrignalBG();
        m->PlayNextCarClip();
    }

    engine::Ref<AudioSource> sfx, loud, damage, bg;
};

TEST_F(BGMusicManagerTest, TheRadioButtonStepsThroughTheStationsThenSwitchesOff) {
    BGMusicManager* music = MakeManager();
    struct Press {
        const char* station;  // nullptr: the radio is off
        int switchSounds;
    };
    int press = 0;
    // Three presses play the stations in turn, the fourth turns the radio off and the fifth starts
    // again. The switch count stays at 3 on the fourth press because turning off makes no switch
    // sound.
    for (Press p : {Press{"Station1", 1}, Press{"Station2", 2}, Press{"Station3", 3},
                    Press{nullptr, 3}, Press{"Station1", 4}}) {
        SCOPED_TRACE(++press);
        music->PlayNextCarClip();
        if (p.station) {
            EXPECT_EQ(Music(), p.station);
            EXPECT_TRUE(bg->isPlaying());
            EXPECT_FLOAT_EQ(bg->time(), 0.f);
        } else {
            EXPECT_FALSE(bg->isPlaying());
        }
        EXPECT_EQ(Count(sfx, "Switch"), p.switchSounds);
        // Lets the station play for a second, so that a time of 0 after the next press shows a new
        // start and not a clip that carried on.
        StepSeconds(1);
    }
    // The index points at the station the next press will play: after Station1, at position 0, it
    // reads 1.
    EXPECT_EQ(music->currentCarClipIndex, 1);
}

TEST_F(BGMusicManagerTest, GettingIntoAVehiclePlaysARandomStationAndLeavesTheDialAlone) {
    BGMusicManager* music = MakeManager();
    music->PlayNextCarClip();
    for (int i = 0; i < 10; ++i) {
        music->ChangeToCarBg();
        EXPECT_TRUE(Music() == "Station1" || Music() == "Station2" || Music() == "Station3")
            << Music();
        EXPECT_EQ(music->currentCarClipIndex, 1);
    }
    // One switch sound from the button press plus ten from ChangeToCarBg makes 11.
    // ChangeToOrignalBG adds none, so the count is the same afterwards.
    EXPECT_EQ(Count(sfx, "Switch"), 11);
    music->ChangeToOrignalBG();
    EXPECT_EQ(Music(), "OnFoot");
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_EQ(Count(sfx, "Switch"), 11);
}

TEST_F(BGMusicManagerTest, WithCanPlaySoundsAbsentOrOneEverythingPlays) {
    // The absent case has to come first, because the stored 1 would still be there for a later
    // pass.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        if (stored) engine::Prefs::SetInt("CanPlaySounds", 1);
        BGMusicManager* music = MakeManager();
        PlayEverything(music);
        EXPECT_EQ(Count(sfx, "Button"), 2);
        EXPECT_EQ(Count(sfx, "Coin"), 1);
        EXPECT_EQ(Count(sfx, "Low"), 1);
        EXPECT_EQ(Count(loud, "Bang"), 1);
        EXPECT_EQ(damage->history.size(), 2u);
        EXPECT_EQ(Count(damage, "Eek"), 1);
        // PlayBGChangeThenSwitch, ChangeToCarBg and PlayNextCarClip account for one each;
        // ChangeToOrignalBG is silent in this respect.
        EXPECT_EQ(Count(sfx, "Switch"), 3);
        EXPECT_EQ(Music(), "Station1");
        // Destroying the object and stepping a frame clears the registered instance before the
        // next pass builds its own manager.
        eng->Objects().Destroy(&music->gameObject());
        StepFrames(1);
    }
}

TEST_F(BGMusicManagerTest, AnyOtherStoredValueSilencesEveryOperationAndKeepsTheMusic) {
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        // The previous pass left a silencing value behind. It has to go before ChangeToOrignalBG,
        // or there would be no music whose survival could be checked.
        engine::Prefs::DeleteKey("CanPlaySounds");
        BGMusicManager* music = MakeManager();
        music->ChangeToOrignalBG();
        // Taken after the music has started, so that the later comparison covers PlayEverything
        // alone.
        const std::size_t before = SoundsMade();
        engine::Prefs::SetInt("CanPlaySounds", stored);
        PlayEverything(music);
        EXPECT_EQ(SoundsMade(), before);
        EXPECT_EQ(Music(), "OnFoot");
        EXPECT_TRUE(bg->isPlaying());
        // A silenced press must not move the dial either, or the radio would resume at a later
        // station once sound is allowed again.
        EXPECT_EQ(music->currentCarClipIndex, 0);
        eng->Objects().Destroy(&music->gameObject());
        StepFrames(1);
    }
}

TEST_F(BGMusicManagerTest, OneShotsPlayOverTheMusicWithTheirVolume) {
    BGMusicManager* music = MakeManager();
    music->ChangeToOrignalBG();
    // Two seconds of playback let the check for a position above 1 tell music that ran on from
    // music restarted by a one-shot.
    StepSeconds(2);
    music->PlayCoinSound();
    music->PlaySingleSoundLowSfx(Clip("Step"), 0.25f);
    music->PlaySingleSoundLoudSfx(Clip("Boom"), 0.75f);
    EXPECT_EQ(Music(), "OnFoot");
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_GT(bg->time(), 1.f);
    ASSERT_EQ(sfx->history.size(), 2u);
    EXPECT_EQ(sfx->history[1].clip, "Step");
    EXPECT_FLOAT_EQ(sfx->history[1].volumeScale, 0.25f);
    ASSERT_EQ(loud->history.size(), 1u);
    EXPECT_FLOAT_EQ(loud->history[0].volumeScale, 0.75f);
}

TEST_F(BGMusicManagerTest, HurtSoundsComeFromTheirOwnList) {
    BGMusicManager* music = MakeManager();
    // Twenty draws make it very unlikely that one clip is missed: with an even choice between two,
    // the chance is 2 in 2^20, about one in 524,000.
    for (int i = 0; i < 20; ++i) music->PlayMaleDamage();
    EXPECT_EQ(Count(damage, "Ugh") + Count(damage, "Argh"), 20);
    EXPECT_GT(Count(damage, "Ugh"), 0);
    EXPECT_GT(Count(damage, "Argh"), 0);
    music->PlayFeMaleDamage();
    EXPECT_EQ(damage->history.back().clip, "Eek");
}

TEST_F(BGMusicManagerTest, EmptyClipListsAreLoggedAndSkipped) {
    BGMusicManager* music = MakeManager();
    music->MaleHurtClip.clear();
    music->FeMaleHurtClip.clear();
    music->CarBGClip.clear();
    // Starts the on-foot music first, so that ChangeToCarBg with an empty list can be shown to
    // leave it in place.
    music->ChangeToOrignalBG();
    music->PlayMaleDamage();
    music->PlayFeMaleDamage();
    music->ChangeToCarBg();
    EXPECT_TRUE(damage->history.empty());
    EXPECT_TRUE(Logged("BGMusicManager: no male hurt clips to pick from"));
    EXPECT_TRUE(Logged("BGMusicManager: no female hurt clips to pick from"));
    EXPECT_TRUE(Logged("BGMusicManager: no car radio stations to pick from"));
    EXPECT_EQ(Music(), "OnFoot");
    // With no stations the button only ever switches the radio off.
    music->PlayNextCarClip();
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_EQ(music->currentCarClipIndex, 0);
}

TEST_F(BGMusicManagerTest, ADialPositionBelowZeroStartsOverAtTheFirstStation) {
    BGMusicManager* music = MakeManager();
    // A negative position would be an invalid list index. It is treated as 0, so Station1 plays
    // and the dial moves on to 1.
    music->currentCarClipIndex = -3;
    music->PlayNextCarClip();
    EXPECT_EQ(Music(), "Station1");
    EXPECT_EQ(music->currentCarClipIndex, 1);
}

TEST_F(BGMusicManagerTest, TheFirstLiveManagerIsRegisteredAndTheNextSceneTakesOver) {
    BGMusicManager* first = MakeManager("First");
    BGMusicManager* second = MakeManager("Second");
    EXPECT_EQ(BGMusicManager::Instance.get(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    // The second manager is still alive here but is not promoted when the first goes away. The
    // slot stays empty until a newly built manager takes it.
    EXPECT_FALSE(BGMusicManager::Instance);
    BGMusicManager* third = MakeManager("Third");
    EXPECT_EQ(BGMusicManager::Instance.get(), third);
    EXPECT_NE(second, third);
}
