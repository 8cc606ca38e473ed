/*
 * Moves a cart along three waypoints and checks its place, its heading and how often it reports
 * the end. Positions are distances along the path, so each expected value is speed times game
 * time: the corner is at 10 and the open path ends at 20.
 */
#include "platform/media/PathFollower.h"

#include "support/EngineTest.h"

namespace {

class PathFollowerTest : public EngineTest {
  protected:
    PathFollowerTest() {
        cart = eng->CreateObject("Cart")->AddComponent<media::PathFollower>();
        cart->waypoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
        cart->reachedEnd.Add([this] { ++arrivals; });
    }
    media::PathFollower* cart = nullptr;
    int arrivals = 0;
};

TEST_F(PathFollowerTest, TravelsAtItsSpeedInGameTimeFacingTheWayItGoes) {
    cart->speed = 4.f;
    StepSeconds(2.0);
    glm::vec3 p = cart->transform().position();
    EXPECT_NEAR(p.z, 8.f, 1e-3);
    EXPECT_NEAR(cart->transform().eulerAngles().y, 0.f, 1e-2);
    eng->Time().SetTimeScale(0.f);
    StepSeconds(5.0);
    EXPECT_NEAR(cart->position(), 8.f, 1e-3);
    eng->Time().SetTimeScale(1.f);
    // One more second at speed 4 takes it from 8 to 12, which is 2 past the corner.
    StepSeconds(1.0);
    // Round the corner, heading along +x.
    EXPECT_NEAR(cart->transform().position().x, 2.f, 1e-3);
    EXPECT_NEAR(cart->transform().eulerAngles().y, 90.f, 1e-2);
}

TEST_F(PathFollowerTest, StopsAtTheEndOfAnOpenPathOnceAndStartsAgainFromZero) {
    cart->speed = 10.f;
    // 50 units of travel are cut off at 20, and standing there does not report the end again.
    StepSeconds(5.0);
    EXPECT_FLOAT_EQ(cart->position(), 20.f);
    EXPECT_EQ(arrivals, 1);
    cart->SetPosition(0.f);
    EXPECT_NEAR(cart->transform().position().z, 0.f, 1e-4);
    // Without this the cart would set off again from 0 in the next steps.
    cart->speed = 0.f;
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(cart->position(), 0.f);
    cart->speed = 10.f;
    StepSeconds(3.0);
    EXPECT_EQ(arrivals, 2);
}

TEST_F(PathFollowerTest, ALoopedPathWraps) {
    cart->looped = true;
    // 10 + 10 + the way back of sqrt(200).
    EXPECT_NEAR(cart->pathLength(), 20.f + 14.1421f, 1e-3);
    cart->SetPosition(cart->pathLength() + 5.f);
    EXPECT_NEAR(cart->position(), 5.f, 1e-3);
    cart->SetPosition(-5.f);
    EXPECT_NEAR(cart->position(), cart->pathLength() - 5.f, 1e-3);
}

}  // namespace
