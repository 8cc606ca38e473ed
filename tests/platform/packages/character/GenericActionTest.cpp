/*
 * Checks that triggers are taken up by standing in them and respond only to an object with the
 * right tag. The fixture starts the player 10 m from the pickup, so a test moves it in by setting
 * its position and then steps the engine, which lets physics report the overlap. Firing the
 * action, playing its animation and pressing its key are checked as separate steps.
 */
#include "platform/packages/character/GenericAction.h"

#include "platform/media/Animator.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/character/CharacterFixture.h"
#include "platform/packages/character/GenericActionTrigger.h"
#include "platform/packages/character/HealthItem.h"

namespace {

using packages::GenericAction;
using packages::GenericActionTrigger;

class GenericActionTest : public CharacterFixture {
  protected:
    GenericActionTest() {
        player = Character("Player", {0, 0, 0}, true);
        player->SetTag("Player");
        action = player->AddComponent<GenericAction>();
        player->AddComponent<media::Animator>();
        engine::GameObject* gun = eng->CreateObject("GunPickup");
        // The 2 m box covers x from 9 to 11, well clear of the player at the origin.
        gun->transform().SetPosition({10, 0, 0});
        gun->AddComponent<physics::BoxCollider>(glm::vec3(2))->SetTrigger(true);
        trigger = gun->AddComponent<GenericActionTrigger>();
        trigger->actionAnimation = "PickUp";
        trigger->OnDoAction.Add([this] { ++done; });
        trigger->OnPressActionInput.Add([this] { ++pressed; });
    }
    engine::GameObject* player;
    GenericAction* action;
    GenericActionTrigger* trigger;
    int done = 0;
    int pressed = 0;
};

TEST_F(GenericActionTest, StandingInTheTriggerMakesItTheCurrentAction) {
    StepSeconds(0.1);
    EXPECT_EQ(action->currentTrigger(), nullptr);
    // With no current trigger there is nothing to fire, and the call says so by returning false.
    EXPECT_FALSE(action->FireCurrentAction());
    player->transform().SetPosition({10, 0, 0});
    StepSeconds(0.1);
    EXPECT_EQ(action->currentTrigger(), trigger);
    EXPECT_TRUE(action->FireCurrentAction());
    // Plays the trigger's animation without running the action a second time: done stays at 1.
    EXPECT_TRUE(action->PlayActionAnimation());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(player->GetComponent<media::Animator>()->currentState(0), "PickUp");

    // The press is posted to the scheduler, and the single frame that follows must both carry it
    // out and report it once.
    eng->Scheduler().Post([this] { eng->Service<packages::VirtualKeys>().SetKey("Action", true); });
    StepFrames(1);
    EXPECT_EQ(pressed, 1);

    // Leaving the box must clear the current trigger, or the action could be fired from afar.
    player->transform().SetPosition({0, 0, 0});
    StepSeconds(0.1);
    EXPECT_EQ(action->currentTrigger(), nullptr);
}

TEST_F(GenericActionTest, OnlyTheTaggedMayUseIt) {
    player->SetTag("Untagged");
    player->transform().SetPosition({10, 0, 0});
    StepSeconds(0.1);
    EXPECT_EQ(action->currentTrigger(), nullptr);
}

TEST_F(GenericActionTest, AHealthItemTellsWhenThePlayerReachesIt) {
    engine::GameObject* item = eng->CreateObject("Medkit");
    item->transform().SetPosition({-10, 0, 0});
    item->AddComponent<physics::SphereCollider>(1.f)->SetTrigger(true);
    auto* health = item->AddComponent<packages::HealthItem>();
    engine::GameObject* reached = nullptr;
    health->onReached.Subscribe([&](engine::GameObject& o) { reached = &o; });
    // A character without the player's tag stands in the item first and must not set it off.
    Character("Ped", {-10, 0, 0}, true);
    StepSeconds(0.1);
    EXPECT_EQ(reached, nullptr);
    player->transform().SetPosition({-10, 0, 0});
    StepSeconds(0.1);
    // The event hands over the item itself, not the one who reached it.
    EXPECT_EQ(reached, item);
}

}  // namespace
