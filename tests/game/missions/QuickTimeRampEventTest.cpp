#include "game/missions/QuickTimeRampEvent.h"

#include "platform/media/VirtualCamera.h"
#include "support/MissionFixture.h"

namespace {

class QuickTimeRampEventTest : public MissionTest {
  protected:
    QuickTimeRampEventTest() {
        GameData::SetPlayerCoins(50);
        player = eng->CreateObject("Player");
        player->SetTag("Player");
        engine::GameObject* rampObject = eng->CreateObject("Ramp");
        ramp = rampObject->AddComponent<QuickTimeRampEvent>();
        camera = eng->CreateObject("RampCamera")->AddComponent<media::VirtualCamera>();
        camera->gameObject().SetActive(false);
        ramp->VirtualCamera = camera;
        StepFrames(1);
    }
    engine::GameObject* player = nullptr;
    QuickTimeRampEvent* ramp = nullptr;
    media::VirtualCamera* camera = nullptr;
};

TEST_F(QuickTimeRampEventTest, AJumpRunsInSlowMotionAndPaysWhenBackToSpeed) {
    ramp->OnTriggerEnter(*player);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(camera->lookAt.get(), player);
    StepSeconds(0.25);
    EXPECT_NEAR(eng->timeScale(), 0.4f, 1e-4);
    // 3 s of game time at 0.4 (after the quarter second of easing in).
    StepSeconds(7.0);
    EXPECT_FALSE(controls->gameObject().activeSelf());  // the HUD is hidden
    EXPECT_EQ(GameData::PlayerCoins(), 50);
    StepSeconds(0.5);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    EXPECT_TRUE(hud->StuntrewardText->gameObject().activeSelf());
    EXPECT_EQ(hud->StuntrewardText->text(), "STUNT REWARD:   +$20");
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
    StepSeconds(2.5);
    EXPECT_FALSE(hud->StuntrewardText->gameObject().activeSelf());
    EXPECT_EQ(hud->TotalCoinsTexts[0]->text(), "$70");
}

TEST_F(QuickTimeRampEventTest, AReentryDuringTheSlowMotionDoesNotPayTwice) {
    ramp->OnTriggerEnter(*player);
    StepSeconds(2.0);
    ramp->OnTriggerEnter(*player);  // landed back in the trigger
    StepSeconds(12.0);
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    // The next jump pays again.
    ramp->OnTriggerEnter(*player);
    StepSeconds(12.0);
    EXPECT_EQ(GameData::PlayerCoins(), 90);
}

TEST_F(QuickTimeRampEventTest, NoSlowMotionStillShowsTheJumpAndPays) {
    ramp->SlowMotion = 1.f;
    ramp->RewardCash = 35;
    ramp->OnTriggerEnter(*player);
    StepSeconds(1.0);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
    StepSeconds(2.1);
    EXPECT_EQ(GameData::PlayerCoins(), 85);
    EXPECT_EQ(hud->StuntrewardText->text(), "STUNT REWARD:   +$35");
}

// The jump's easing runs on real time, beneath the panels: a pause taken
// while it eases in or back keeps the game still, and closing the pause
// comes back to the jump's speed of that moment.
TEST_F(QuickTimeRampEventTest, APauseDuringTheEasingHoldsTheGameStill) {
    hud->PausePanel = Panel("PausePanel");
    struct Case {
        const char* when;
        bool easingBack;
        float afterResume;
    };
    for (const Case c : {Case{"easing in", false, 0.4f}, Case{"easing back", true, 1.f}}) {
        SCOPED_TRACE(c.when);
        ramp->OnTriggerEnter(*player);
        if (c.easingBack) {
            // The camera goes off as the ease back to full speed begins.
            ASSERT_TRUE(eng->StepUntil([&] { return !camera->gameObject().activeSelf(); }, 20));
        }
        StepSeconds(0.1);
        const float easing = eng->timeScale();
        EXPECT_GT(easing, 0.4f);
        EXPECT_LT(easing, 1.f);
        hud->Pause();
        StepSeconds(1.0);
        EXPECT_FLOAT_EQ(eng->timeScale(), 1e-4f) << "the easing ran the game under the pause";
        hud->Resume();
        EXPECT_NEAR(eng->timeScale(), c.afterResume, 1e-4);
        StepSeconds(12.0);
        EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
    }
    EXPECT_EQ(GameData::PlayerCoins(), 90) << "both jumps paid";
}

TEST_F(QuickTimeRampEventTest, OtherTagsPassWithoutEffect) {
    engine::GameObject* car = eng->CreateObject("Traffic");
    car->SetTag("Vehicle");
    ramp->OnTriggerEnter(*car);
    StepSeconds(5.0);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(eng->timeScale(), 1.f);
    EXPECT_EQ(GameData::PlayerCoins(), 50);
}

}  // namespace
