/*
 * Exercises a third-person character in a stepped engine: moving, colliding, jumping, striking,
 * and being driven by virtual keys and axes. The fixture builds one player and lets him settle,
 * and each test then gives an order through the controller or the input services and steps time
 * before reading the transform or health. Move input persists between steps, so a single call
 * keeps him walking until another replaces it.
 */
#include "platform/packages/character/ThirdPersonController.h"

#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/CharacterFixture.h"
#include "platform/packages/character/ShooterMeleeInput.h"

namespace {

using packages::ThirdPersonController;

class ThirdPersonControllerTest : public CharacterFixture {
  protected:
    ThirdPersonControllerTest() {
        Ground();
        player = Character("Player", {0, 0.05f, 0}, false);
        controller = player->AddComponent<ThirdPersonController>();
        // He is created 0.05 above the ground, so without this wait a test that needs him
        // grounded, such as the jump, could start while he is still dropping.
        StepSeconds(0.5);  // settle on the ground
    }
    engine::GameObject* player;
    ThirdPersonController* controller;
};

TEST_F(ThirdPersonControllerTest, WalksAndRunsWhereTheInputPointsAndFacesThatWay) {
    controller->SetMoveInput({1, 0});
    StepSeconds(2);
    // Five metres in two seconds is a walk of about 2.5 m/s. The run below covers about 11 m in
    // the same time, or 5.5 m/s.
    EXPECT_NEAR(player->transform().position().x, 5.f, 0.2f);
    EXPECT_NEAR(player->transform().forward().x, 1.f, 1e-3f);
    controller->SetMoveInput({0, 1}, true);
    StepSeconds(2);
    EXPECT_NEAR(player->transform().position().z, 11.f, 0.4f);
    EXPECT_NEAR(player->transform().position().y, 0.f, 0.05f);
    controller->SetMoveInput({0, 0});
    StepSeconds(0.5);
    // Sampled half a second after the input is cleared, so slowing down is allowed but later drift
    // is not.
    const glm::vec3 stopped = player->transform().position();
    StepSeconds(1);
    EXPECT_LT(glm::length(player->transform().position() - stopped), 0.01f);
}

TEST_F(ThirdPersonControllerTest, AWallStopsHim) {
    engine::GameObject* wall = eng->CreateObject("Wall");
    wall->transform().SetPosition({3, 1, 0});
    wall->AddComponent<physics::BoxCollider>(glm::vec3(1, 2, 10));
    controller->SetMoveInput({1, 0}, true);
    StepSeconds(3);
    // The wall is 1 m thick and centred on x = 3, so its near face is at 2.5. His centre has to
    // stop 0.2 to 0.5 m short of it, which leaves room for his body.
    EXPECT_LT(player->transform().position().x, 2.3f);
    EXPECT_GT(player->transform().position().x, 2.f);
}

TEST_F(ThirdPersonControllerTest, JumpsToHisJumpHeightOnlyFromTheGround) {
    ASSERT_TRUE(controller->isGrounded());
    ASSERT_TRUE(controller->Jump());
    float peak = 0.f;
    // A few frames take him clear of the ground, so the second Jump() is refused for being in the
    // air.
    StepFrames(3);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_FALSE(controller->Jump());
    for (int i = 0; i < 90; ++i) {
        StepFrames(1);
        peak = std::max(peak, player->transform().position().y);
    }
    EXPECT_NEAR(peak, 1.2f, 0.1f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(ThirdPersonControllerTest, ASwingHitsWhoStandsInFrontOnceAndThenRecovers) {
    engine::GameObject* ahead = Character("Ahead", {0, 0, 1.2f}, true);
    engine::GameObject* behind = Character("Behind", {0, 0, -1.2f}, true);
    // Attack() returns how many it hit, or -1 while the last swing is still recovering. Only the
    // one ahead loses health, 100 to 75, and the refused swing costs nothing, so the next good one
    // leaves 50.
    EXPECT_EQ(controller->Attack(), 1);
    EXPECT_FLOAT_EQ(HealthOf(ahead).currentHealth(), 75.f);
    EXPECT_FLOAT_EQ(HealthOf(behind).currentHealth(), 100.f);
    EXPECT_FLOAT_EQ(HealthOf(player).currentHealth(), 100.f);
    EXPECT_EQ(controller->Attack(), -1);
    StepSeconds(0.5);
    EXPECT_EQ(controller->Attack(), 1);
    EXPECT_FLOAT_EQ(HealthOf(ahead).currentHealth(), 50.f);
}

TEST_F(ThirdPersonControllerTest, TheTouchInputDrivesHimUntilItIsSwitchedOff) {
    auto* input = player->AddComponent<packages::ShooterMeleeInput>();
    engine::GameObject* ahead = Character("Ahead", {0, 0, 1.2f}, true);
    // As a tap arrives: among the frame's services, before its per-frame
    // calls.
    eng->Scheduler().Post([this] { eng->Service<packages::VirtualKeys>().SetKey("Attack", true); });
    StepFrames(1);
    EXPECT_FLOAT_EQ(HealthOf(ahead).currentHealth(), 75.f);
    eng->Service<packages::VirtualKeys>().SetKey("Attack", false);
    ahead->SetActive(false);

    eng->Service<packages::VirtualAxes>().SetAxis("Horizontal", -1.f);
    StepSeconds(1);
    EXPECT_NEAR(player->transform().position().x, -2.5f, 0.2f);
    // The axis is still at -1 here. If the input went on feeding the controller, another second
    // would take him to about -5.
    input->SetEnabled(false);
    StepSeconds(1);
    EXPECT_NEAR(player->transform().position().x, -2.5f, 0.25f);
}

}  // namespace
