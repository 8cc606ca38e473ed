#include "game/missions/QuickTimeRampEvent.h"

#include "platform/media/VirtualCamera.h"
#include "platform/packages/enterexit/EnterExitManager.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"
#include "platform/packages/enterexit/EnterExitVehicle.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/MissionFixture.h"

namespace {

class QuickTimeRampEventTest : public MissionTest {
  protected:
    QuickTimeRampEventTest() {
        GameData::SetPlayerCoins(50);
        player = Body("Player", "Player");
        player->AddComponent<physics::SphereCollider>(0.5f);
        engine::GameObject* rampObject = eng->CreateObject("Ramp");
        rampObject->AddComponent<physics::BoxCollider>(glm::vec3(4, 3, 8))->SetTrigger(true);
        ramp = rampObject->AddComponent<QuickTimeRampEvent>();
        camera = eng->CreateObject("RampCamera")->AddComponent<media::VirtualCamera>();
        camera->gameObject().SetActive(false);
        ramp->VirtualCamera = camera;
        StepFrames(1);
    }
    // A kinematic body well away from the ramp, moved by its transform.
    engine::GameObject* Body(const char* name, const char* tag) {
        engine::GameObject* o = eng->CreateObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(kAway);
        o->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        return o;
    }
    // Long enough for the physics to see a move, even in slow motion.
    void MoveTo(engine::GameObject* o, glm::vec3 at) {
        o->transform().SetPosition(at);
        StepSeconds(0.25);
    }
    static constexpr glm::vec3 kAway{0.f, 0.f, 60.f};
    engine::GameObject* player = nullptr;
    QuickTimeRampEvent* ramp = nullptr;
    media::VirtualCamera* camera = nullptr;
};

TEST_F(QuickTimeRampEventTest, AJumpRunsInSlowMotionAndPaysWhenBackToSpeed) {
    ramp->OnTriggerEnter(*player);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(camera->lookAt.get(), player);
    StepSeconds(0.25);
    EXPECT_NEAR(eng->Time().timeScale(), 0.4f, 1e-4);
    // 3 s of game time at 0.4 (after the quarter second of easing in).
    StepSeconds(7.0);
    EXPECT_FALSE(controls->gameObject().activeSelf());  // the HUD is hidden
    EXPECT_EQ(GameData::PlayerCoins(), 50);
    StepSeconds(0.5);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    EXPECT_TRUE(hud->screen.StuntrewardText->gameObject().activeSelf());
    EXPECT_EQ(hud->screen.StuntrewardText->text(), "STUNT REWARD:   +$20");
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    StepSeconds(2.5);
    EXPECT_FALSE(hud->screen.StuntrewardText->gameObject().activeSelf());
    EXPECT_EQ(hud->screen.TotalCoinsTexts[0]->text(), "$70");
}

TEST_F(QuickTimeRampEventTest, AReentryDuringTheSlowMotionIsAJumpOfItsOwn) {
    MoveTo(player, glm::vec3(0.f));
    EXPECT_TRUE(camera->gameObject().activeSelf());
    StepSeconds(1.0);
    EXPECT_NEAR(eng->Time().timeScale(), 0.4f, 1e-4);
    MoveTo(player, kAway);
    MoveTo(player, glm::vec3(0.f));  // landed back in the trigger
    // The first jump pays as its slow motion ends, the second a little later.
    ASSERT_TRUE(StepUntil([] { return GameData::PlayerCoins() != 50; }, 15));
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    ASSERT_TRUE(StepUntil([] { return GameData::PlayerCoins() != 70; }, 15));
    EXPECT_EQ(GameData::PlayerCoins(), 90);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    // Standing on in the trigger is no new jump.
    StepSeconds(12.0);
    EXPECT_EQ(GameData::PlayerCoins(), 90);
}

// A car whose body is two colliders enters the ramp once, as one body; each
// pass is one jump.
TEST_F(QuickTimeRampEventTest, ACarOfSeveralCollidersJumpsOncePerPass) {
    ramp->Tags = {"Player", "Vehicle"};
    engine::GameObject* car = Body("Car", "Vehicle");
    car->AddComponent<physics::BoxCollider>(glm::vec3(2.f, 1.f, 4.f));
    // The cabin, behind the middle: it reaches the trigger later.
    car->AddComponent<physics::BoxCollider>(glm::vec3(1.8f, 1.f, 2.f))
        ->SetCenter(glm::vec3(0.f, 1.f, -1.5f));
    StepFrames(1);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // Through the trigger and out at the far end: the colliders enter at
        // different steps.
        for (float z = 12.f; z >= -12.f; z -= 0.5f) {
            car->transform().SetPosition(glm::vec3(0.f, 0.f, z));
            StepSeconds(0.05);
        }
        MoveTo(car, kAway);
        StepSeconds(12.0);
        EXPECT_EQ(GameData::PlayerCoins(), 50 + 20 * pass);
    }
}

TEST_F(QuickTimeRampEventTest, NoSlowMotionStillShowsTheJumpAndPays) {
    ramp->SlowMotion = 1.f;
    ramp->RewardCash = 35;
    ramp->OnTriggerEnter(*player);
    StepSeconds(1.0);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    StepSeconds(2.1);
    EXPECT_EQ(GameData::PlayerCoins(), 85);
    EXPECT_EQ(hud->screen.StuntrewardText->text(), "STUNT REWARD:   +$35");
}

// The jump's easing runs on real time, beneath the panels: a pause taken
// while it eases in or back keeps the game still, and closing the pause
// comes back to the jump's speed of that moment.
TEST_F(QuickTimeRampEventTest, APauseDuringTheEasingHoldsTheGameStill) {
    hud->playPanels.PausePanel = Panel("PausePanel");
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
        const float easing = eng->Time().timeScale();
        EXPECT_GT(easing, 0.4f);
        EXPECT_LT(easing, 1.f);
        hud->Pause();
        StepSeconds(1.0);
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f)
            << "the easing ran the game under the pause";
        hud->Resume();
        EXPECT_NEAR(eng->Time().timeScale(), c.afterResume, 1e-4);
        StepSeconds(12.0);
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    }
    EXPECT_EQ(GameData::PlayerCoins(), 90) << "both jumps paid";
}

// The player's collider is off while he drives: the vehicle he sits in jumps
// for him, whatever its tag, and one that nobody drives pays nothing.
TEST_F(QuickTimeRampEventTest, TheVehicleThePlayerDrivesJumpsForHimAndNoOtherDoes) {
    auto* seats = eng->CreateObject("EnterExit")->AddComponent<packages::EnterExitManager>();
    // Seated and let out far from the ramp; his own tag is not what counts.
    engine::GameObject* driver = eng->CreateObject("Driver");
    driver->transform().SetPosition(kAway);
    seats->player = driver->AddComponent<packages::EnterExitPlayer>();
    struct Case {
        const char* vehicle;
        bool twin;
        int status;  // of the driving AI; ignored for a twin
        bool driven;
    };
    const Case cases[] = {
        {"car the player drives", false, packages::AIVehicle::kPlayerDriving, true},
        {"car of the traffic", false, packages::AIVehicle::kAIDriving, false},
        {"car left standing", false, packages::AIVehicle::kEmptyEngineOn, false},
        {"twin the player drives", true, 0, true},
        {"empty twin", true, 0, false},
    };
    int coins = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        engine::GameObject* car = Body(c.vehicle, "Untagged");
        car->AddComponent<physics::BoxCollider>(glm::vec3(2.f, 1.f, 4.f));
        if (c.twin) {
            auto* twin = car->AddComponent<packages::EnterExitVehicle>();
            if (c.driven) {
                ASSERT_TRUE(seats->GetIn(*twin));
            }
        } else {
            car->AddComponent<packages::AIVehicle>()->SetStatus(c.status);
        }
        StepFrames(1);
        MoveTo(car, glm::vec3(0.f));
        MoveTo(car, kAway);
        StepSeconds(12.0);
        if (c.driven) coins += 20;
        EXPECT_EQ(GameData::PlayerCoins(), coins);
        if (c.twin && c.driven) {
            car->transform().SetPosition(kAway);
            seats->GetOut();
        }
        car->SetActive(false);
    }
}

TEST_F(QuickTimeRampEventTest, OtherTagsPassWithoutEffect) {
    engine::GameObject* car = eng->CreateObject("Traffic");
    car->SetTag("Vehicle");
    ramp->OnTriggerEnter(*car);
    StepSeconds(5.0);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_EQ(GameData::PlayerCoins(), 50);
}

}  // namespace
