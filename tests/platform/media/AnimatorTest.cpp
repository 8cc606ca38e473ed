/*
 * Drives Animator through a small controller: parameters set and read back by name, states played
 * and timed per layer, names the controller lacks, and the switch to a ragdoll and back. The tests
 * get their animator from one helper, so a name used in a test has to match that controller unless
 * the mismatch is the point.
 */
#include "platform/media/Animator.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

namespace {

using media::Animator;

class AnimatorTest : public EngineTest {
  protected:
    // Only layers 0 and 8 have states, which leaves layer 3 free to stand for a layer without any.
    Animator* Player() {
        auto* a = eng->CreateObject("Player")->AddComponent<Animator>();
        media::AnimatorController c;
        c.floats = {"CarStatus", "BikeStatus"};
        c.bools = {"DriveCar", "DriveBike"};
        c.ints = {"Weapon"};
        c.triggers = {"Jump"};
        c.states[0] = {"Idle", "Walk"};
        c.states[8] = {"Drive Car", "Drive Bike"};
        a->SetController(c);
        return a;
    }
};

TEST_F(AnimatorTest, KeepsParametersByName) {
    Animator* a = Player();
    a->SetFloat("CarStatus", 3.f);
    a->SetBool("DriveCar", true);
    a->SetInteger("Weapon", 2);
    a->SetTrigger("Jump");
    EXPECT_EQ(a->GetFloat("CarStatus"), 3.f);
    EXPECT_TRUE(a->GetBool("DriveCar"));
    EXPECT_FALSE(a->GetBool("DriveBike"));
    EXPECT_EQ(a->GetInteger("Weapon"), 2);
    EXPECT_TRUE(a->GetTrigger("Jump"));
    a->ResetTrigger("Jump");
    EXPECT_FALSE(a->GetTrigger("Jump"));
}

TEST_F(AnimatorTest, PlaysAStateOnALayerAndTimesItInGameTime) {
    Animator* a = Player();
    a->Play("Walk");
    a->Play("Drive Car", 8, 0.f);
    StepSeconds(1);
    EXPECT_EQ(a->currentState(0), "Walk");
    EXPECT_EQ(a->currentState(8), "Drive Car");
    EXPECT_NEAR(a->stateTime(8), 1.f, 0.02f);
    // Playing the state that is already running starts it over, so its time reads 0 before any
    // step.
    a->Play("Drive Car", 8);
    EXPECT_EQ(a->stateTime(8), 0.f);
    // Walk, Drive Car and the restart make three plays; the restart is at index 2.
    ASSERT_EQ(a->plays().size(), 3u);
    EXPECT_EQ(a->plays()[2].layer, 8);
    eng->Time().SetTimeScale(0.f);
    StepSeconds(1);
    EXPECT_EQ(a->stateTime(8), 0.f);
}

TEST_F(AnimatorTest, WhatTheControllerLacksIsLoggedOnceAndIgnored) {
    Animator* a = Player();
    a->SetFloat("CarSatus", 1.f);
    a->SetFloat("CarSatus", 2.f);
    // The state exists on layer 8 only, so the lookup has to go by layer as well as by name.
    a->Play("Drive Car", 3);
    EXPECT_EQ(a->GetFloat("CarSatus"), 0.f);
    EXPECT_EQ(LoggedCount("Animator on 'Player' has no float parameter 'CarSatus'"), 1);
    EXPECT_TRUE(Logged("Animator on 'Player' has no state 'Drive Car' on layer '3'"));
    EXPECT_EQ(a->currentState(3), "");
}

TEST_F(AnimatorTest, ARagdollFallsAndGoesBackUnderTheAnimator) {
    Animator* a = Player();
    engine::GameObject& body = a->gameObject();
    body.transform().SetPosition({0, 5, 0});
    body.AddComponent<physics::CapsuleCollider>(0.3f, 1.8f);
    auto* rb = body.AddComponent<physics::Rigidbody>();
    rb->SetKinematic(true);
    rb->SetFreezeRotation(true);
    StepSeconds(0.5);
    EXPECT_EQ(body.transform().position().y, 5.f);

    Animator::SetRagdoll(body, true);
    EXPECT_TRUE(Animator::IsRagdoll(body));
    EXPECT_FALSE(a->enabled());
    // Under a gravity of 9.81 half a second of free fall covers about 1.2, from 5 down to 3.8.
    StepSeconds(0.5);
    EXPECT_LT(body.transform().position().y, 4.f);

    Animator::SetRagdoll(body, false);
    EXPECT_FALSE(Animator::IsRagdoll(body));
    EXPECT_TRUE(a->enabled());
    // The body was kinematic before the ragdoll and has to be so again, or it would keep falling
    // in the steps below.
    EXPECT_TRUE(rb->isKinematic());
    const float y = body.transform().position().y;
    StepSeconds(0.5);
    EXPECT_EQ(body.transform().position().y, y);
}

}  // namespace
