/*
 * Drives melee units, shooters and pedestrians through whole behaviours by stepping the engine and
 * watching their state, position and attacks. Tests that need walking build the yard's nav mesh
 * before the first step; those where the unit stays put or starts near its target do without. A
 * target is a Character with its own Health, so landed attacks are checked both through the unit's
 * event and through the health lost. Death and recovery are started from the unit's own Health,
 * and its Rigidbody has to follow.
 */
#include "platform/packages/character/CharacterBrain.h"

#include <set>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshService.h"
#include "platform/packages/character/CharacterFixture.h"
#include "platform/packages/character/WaypointArea.h"

namespace {

using packages::CharacterBrain;

class CharacterBrainTest : public CharacterFixture {
  protected:
    // The body is kinematic, so the brain moves it and physics does not. The kind is set before
    // the first step, ahead of any decision that depends on it.
    CharacterBrain* Unit(const std::string& name, glm::vec3 at, CharacterBrain::Kind kind) {
        engine::GameObject* o = Character(name, at, true);
        auto* ai = o->AddComponent<CharacterBrain>();
        ai->kind = kind;
        return ai;
    }

    // A unit's strikes and shots as its attack event tells them.
    struct Attacks {
        int made = 0;
        int landed = 0;
    };
    // Returns a reference to counts that go on changing as the engine steps, so a test that needs
    // an earlier value must copy it. All watched units would add to the same counts.
    const Attacks& Watch(CharacterBrain* unit) {
        unit->onAttack.Subscribe([&a = attacks_](bool landed) {
            ++a.made;
            if (landed) ++a.landed;
        });
        return attacks_;
    }

  private:
    Attacks attacks_;
};

TEST_F(CharacterBrainTest, AMeleeUnitChasesItsTargetAlongTheNavMeshAndStrikesIt) {
    ASSERT_TRUE(eng->Service<nav::NavMeshService>().Build(Yard()));
    engine::GameObject* player = Character("Player", {25, 0, 5}, true);
    CharacterBrain* cop = Unit("Cop", {5, 0, 5}, CharacterBrain::Kind::Melee);
    cop->SetCurrentTarget(player);
    const Attacks& attacks = Watch(cop);

    const double start = eng->Time().gameTime();
    ASSERT_TRUE(StepUntil([&] { return cop->state() == CharacterBrain::State::Attacking; }, 30));
    // Round the trench is about 51 m at 4.5 m/s; straight across would take
    // under 5 s.
    EXPECT_GT(eng->Time().gameTime() - start, 10.0);
    glm::vec3 d = player->transform().position() - cop->transform().position();
    // Measured on the ground plane, leaving out height.
    EXPECT_LE(glm::length(glm::vec2(d.x, d.z)), 1.5f);
    // A dot product of 0.95 allows the unit to be turned about 18 degrees away from its target.
    EXPECT_GT(glm::dot(cop->transform().forward(), glm::normalize(glm::vec3(d.x, 0, d.z))), 0.95f);

    StepSeconds(3.05);
    EXPECT_GE(attacks.landed, 3);
    // Worked out from the strikes counted, so a fourth one within the time does no harm: three
    // leave 70, four leave 60.
    EXPECT_FLOAT_EQ(HealthOf(player).currentHealth(),
                    100.f - 10.f * static_cast<float>(attacks.landed));
    // The target's health must name the striking unit as the sender.
    EXPECT_EQ(HealthOf(player).lastDamage().sender.get(), &cop->gameObject());
}

TEST_F(CharacterBrainTest, AUnitFollowsATargetThatMovesAway) {
    ASSERT_TRUE(eng->Service<nav::NavMeshService>().Build(Yard()));
    engine::GameObject* player = Character("Player", {2, 0, 2}, true);
    CharacterBrain* cop = Unit("Cop", {8, 0, 2}, CharacterBrain::Kind::Melee);
    cop->SetCurrentTarget(player);
    ASSERT_TRUE(StepUntil([&] { return cop->state() == CharacterBrain::State::Attacking; }, 5));
    // The new place is about 26 m away, far beyond a strike, and one frame must be enough for the
    // unit to notice.
    player->transform().SetPosition({5, 0, 28});
    StepFrames(1);
    EXPECT_EQ(cop->state(), CharacterBrain::State::Chasing);
    ASSERT_TRUE(StepUntil([&] { return cop->state() == CharacterBrain::State::Attacking; }, 15));
    // The unit stops within its reach of 1.5 m, and 0.1 m is left for tolerance.
    EXPECT_NEAR(cop->transform().position().z, 28.f, 1.6f);
}

TEST_F(CharacterBrainTest, AShooterNeedsAClearLineToLandAShot) {
    engine::GameObject* player = Character("Player", {10, 0, 0}, true);
    CharacterBrain* cop = Unit("Cop", {0, 0, 0}, CharacterBrain::Kind::Shooter);
    // Takes chance out of the test, so that a shot can miss only because something stands in its
    // way.
    cop->hitChance = 1.f;
    cop->SetCurrentTarget(player);
    const Attacks& attacks = Watch(cop);
    StepSeconds(2.5);
    EXPECT_EQ(cop->state(), CharacterBrain::State::Attacking);
    // Three shots in 2.5 s, at 10 health apiece, leave 70.
    EXPECT_EQ(attacks.made, 3);
    EXPECT_EQ(attacks.landed, 3);
    EXPECT_FLOAT_EQ(HealthOf(player).currentHealth(), 70.f);

    engine::GameObject* wall = eng->CreateObject("Wall");
    // The box spans y from -1 to 3 and z from -2 to 2, right across the line between the two.
    wall->transform().SetPosition({5, 1, 0});
    wall->AddComponent<physics::BoxCollider>(glm::vec3(0.5f, 4, 4));
    StepSeconds(3);
    // The unit goes on firing at the wall: three more shots are made and none lands.
    EXPECT_EQ(attacks.made, 6);
    EXPECT_EQ(attacks.landed, 3);
    EXPECT_FLOAT_EQ(HealthOf(player).currentHealth(), 70.f);
}

TEST_F(CharacterBrainTest, ADeadTargetIsLeftAlone) {
    engine::GameObject* player = Character("Player", {1, 0, 0}, true);
    CharacterBrain* cop = Unit("Cop", {0, 0, 0}, CharacterBrain::Kind::Melee);
    cop->SetCurrentTarget(player);
    const Attacks& attacks = Watch(cop);
    StepSeconds(0.5);
    HealthOf(player).SetHealth(0.f);
    // Copied, because attacks keeps counting.
    const int before = attacks.made;
    StepSeconds(3);
    EXPECT_EQ(attacks.made, before);
    EXPECT_NE(cop->state(), CharacterBrain::State::Attacking);
}

TEST_F(CharacterBrainTest, APedestrianStrollsBetweenTheWaypointsOfItsArea) {
    ASSERT_TRUE(eng->Service<nav::NavMeshService>().Build(Yard()));
    auto* area = eng->CreateObject("Area")->AddComponent<packages::WaypointArea>();
    // The third point lies across the trench, so visiting all three takes the walk round its end.
    area->waypoints = {{2, 0, 2}, {8, 0, 20}, {25, 0, 3}};
    CharacterBrain* ped = Unit("Ped", {5, 0, 5}, CharacterBrain::Kind::Pedestrian);
    ped->SetWaypointArea(area);
    std::set<int> visited;
    // Stepped frame by frame, 5400 in all, so that no short wait slips by between two looks.
    for (int i = 0; i < 60 * 90; ++i) {
        StepFrames(1);
        if (ped->state() != CharacterBrain::State::Waiting) continue;
        const glm::vec3 p = ped->transform().position();
        int nearest = -1;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 w = area->waypoints[static_cast<std::size_t>(k)];
            // The points lie many metres apart, so at most one can be within 0.2 m.
            if (glm::length(glm::vec2(p.x - w.x, p.z - w.z)) < 0.2f) nearest = k;
        }
        ASSERT_GE(nearest, 0) << "waiting away from every waypoint at " << p.x << "," << p.z;
        visited.insert(nearest);
    }
    EXPECT_EQ(visited.size(), 3u);
    // Strolling, not running.
    EXPECT_LE(glm::length(ped->GetComponent<nav::NavAgent>()->velocity()), 1.41f);
}

TEST_F(CharacterBrainTest, WithoutWaypointsAPedestrianStandsStill) {
    auto* area = eng->CreateObject("Area")->AddComponent<packages::WaypointArea>();
    CharacterBrain* ped = Unit("Ped", {5, 0, 5}, CharacterBrain::Kind::Pedestrian);
    ped->SetWaypointArea(area);
    StepSeconds(3);
    EXPECT_EQ(ped->state(), CharacterBrain::State::Idle);
    // Compared exactly: an idle unit must not drift at all.
    EXPECT_EQ(ped->transform().position(), glm::vec3(5, 0, 5));
}

TEST_F(CharacterBrainTest, ADeadUnitGoesLimpAndStandsUpWhenMadeWhole) {
    // Needed because the body turns dynamic on death and would fall without end.
    Ground();
    engine::GameObject* player = Character("Player", {5, 0, 0}, true);
    CharacterBrain* cop = Unit("Cop", {0, 0, 0}, CharacterBrain::Kind::Melee);
    cop->SetCurrentTarget(player);
    const Attacks& attacks = Watch(cop);
    // At 4.5 m/s the unit covers at most 2.25 m of the 5 m, so it dies before it can strike and
    // the count below stays 0.
    StepSeconds(0.5);
    HealthOf(&cop->gameObject()).Damage(500.f);
    EXPECT_EQ(cop->state(), CharacterBrain::State::Dead);
    // No step lies between the blow and this check: the body is handed to physics within Damage
    // itself.
    EXPECT_FALSE(cop->GetComponent<physics::Rigidbody>()->isKinematic());
    StepSeconds(2);
    // Taken after two seconds of falling and settling; from then on the body may shift by less
    // than 0.2 m.
    const glm::vec3 fell = cop->transform().position();
    StepSeconds(2);
    EXPECT_EQ(cop->state(), CharacterBrain::State::Dead);
    EXPECT_LT(glm::length(cop->transform().position() - fell), 0.2f);  // it lies, it does not walk
    EXPECT_EQ(attacks.made, 0);

    HealthOf(&cop->gameObject()).ResetHealth();
    EXPECT_TRUE(cop->GetComponent<physics::Rigidbody>()->isKinematic());
    // Exactly 1: the unit is stood upright at once, without easing and before any step.
    EXPECT_EQ(cop->transform().up().y, 1.f);
    StepSeconds(0.5);
    EXPECT_NE(cop->state(), CharacterBrain::State::Dead);
}

}  // namespace

namespace {

class AIOffMeshTest : public CharacterFixture {};

TEST_F(AIOffMeshTest, AUnitKnockedOffTheMeshStepsBackOnAndGivesChase) {
    ASSERT_TRUE(eng->Service<nav::NavMeshService>().Build(Yard()));
    engine::GameObject* player = Character("Player", {25, 0, 28}, true);
    engine::GameObject* o = Character("Cop", {5, 0, 5}, true);
    auto* cop = o->AddComponent<CharacterBrain>();
    cop->kind = CharacterBrain::Kind::Melee;
    // Into the trench, 4 m from its west edge.
    o->transform().SetPosition({13, 0, 10});
    cop->SetCurrentTarget(player);
    // The unit starts 3 m inside the trench and has to be back past its west edge after two
    // frames, already chasing.
    StepFrames(2);
    EXPECT_LT(o->transform().position().x, 10.f);
    EXPECT_EQ(cop->state(), CharacterBrain::State::Chasing);
    EXPECT_TRUE(StepUntil([&] { return cop->state() == CharacterBrain::State::Attacking; }, 20));
}

}  // namespace
