/*
 * Follows a ParticleSystem through play, pause, stop and restart by stepping the engine and
 * reading its state and time. It runs on game time unless useUnscaledTime is set, and ends by
 * itself after its duration unless it loops.
 */
#include "platform/media/ParticleSystem.h"

#include "support/EngineTest.h"

namespace {

using media::ParticleSystem;

class ParticleSystemTest : public EngineTest {
  protected:
    ParticleSystem* Make(float duration, bool loop) {
        auto* p = eng->CreateObject("Sparks")->AddComponent<ParticleSystem>();
        p->duration = duration;
        p->loop = loop;
        return p;
    }
};

TEST_F(ParticleSystemTest, PlaysOnceForItsDurationInGameTime) {
    ParticleSystem* p = Make(1.5f, false);
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    StepSeconds(1.4);
    EXPECT_TRUE(p->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->playCount(), 1);
}

TEST_F(ParticleSystemTest, AFrozenGameHoldsItUnlessItIgnoresTheTimeScale) {
    ParticleSystem* scaled = Make(1.f, false);
    ParticleSystem* unscaled = Make(1.f, false);
    unscaled->useUnscaledTime = true;
    scaled->Play();
    unscaled->Play();
    eng->Time().SetTimeScale(0.f);
    StepSeconds(2);
    EXPECT_TRUE(scaled->isPlaying());
    EXPECT_FALSE(unscaled->isPlaying());
}

TEST_F(ParticleSystemTest, ALoopingSystemPlaysUntilStopped) {
    ParticleSystem* p = Make(0.5f, true);
    p->Play();
    StepSeconds(3.2);
    EXPECT_TRUE(p->isPlaying());
    // 3.2 seconds are six full rounds of 0.5 and 0.2 into the seventh.
    EXPECT_NEAR(p->time(), 0.2f, 0.02f);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isStopped());
}

TEST_F(ParticleSystemTest, PlayingAgainStartsOverAndPauseHolds) {
    ParticleSystem* p = Make(1.f, false);
    p->Play();
    StepSeconds(0.8);
    p->Play();
    StepSeconds(0.8);
    // 1.6 seconds have passed in all, more than the duration, so it still plays only because the
    // second Play started it over.
    EXPECT_TRUE(p->isPlaying());
    p->Pause();
    EXPECT_FALSE(p->isPlaying());
    StepSeconds(2);
    EXPECT_TRUE(p->isPaused());
    EXPECT_NEAR(p->time(), 0.8f, 0.02f);
    EXPECT_EQ(p->playCount(), 2);
}

TEST_F(ParticleSystemTest, SwitchingItsObjectOffStopsIt) {
    ParticleSystem* p = Make(5.f, false);
    p->playOnAwake = true;
    // playOnAwake was set after the component was added, so the object is switched off and on to
    // make the flag take effect.
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    p->gameObject().SetActive(false);
    EXPECT_FALSE(p->isPlaying());
}

}  // namespace
