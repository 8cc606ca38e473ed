/*
 * Builds small scenes in a running engine, steps time, and checks what the physics world does with
 * them. Tests create objects with colliders and bodies, advance by seconds, by frames or by direct
 * Simulate calls, then read transforms, overlap and ray queries, or a log of callbacks. The
 * logging components write into a list owned by the fixture, so the order of lines across objects
 * can be checked as well as their number. Expected numbers rest on a fixed step of 0.02 s, fifty
 * steps to a second of unscaled time. Several tests query right after a change without stepping,
 * because queries must see the current pose.
 */
#include "platform/physics/PhysicsWorld.h"

#include <string>
#include <vector>

#include "platform/media/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using physics::BoxCollider;
using physics::PhysicsWorld;
using physics::Rigidbody;
using physics::SphereCollider;

// Writes every physics callback it gets as "<self> <what> <other>".
class Recorder : public engine::Component {
  public:
    // Keeps a reference, not a copy: recorders on several objects share one list, which preserves
    // the order of their callbacks relative to each other. The list must live as long as callbacks
    // can arrive.
    explicit Recorder(std::vector<std::string>& out) : out_(out) {}
    void OnTriggerEnter(GameObject& o) override { out_.push_back(name() + " enter " + o.name()); }
    void OnTriggerStay(GameObject& o) override { out_.push_back(name() + " stay " + o.name()); }
    void OnTriggerExit(GameObject& o) override { out_.push_back(name() + " exit " + o.name()); }
    // The speed goes into its own list and not into the line, so tests can match the text exactly
    // and compare the speed with a tolerance.
    void OnCollisionEnter(GameObject& o, float speed) override {
        out_.push_back(name() + " hit " + o.name());
        speeds.push_back(speed);
    }
    // One entry per collision entry, in the order of the hits this component received.
    std::vector<float> speeds;

  private:
    std::vector<std::string>& out_;
};

// Inherits every handler of Recorder and declares none of its own.
class InheritedRecorder : public Recorder {
  public:
    using Recorder::Recorder;
};

// Handles the entry only, and says which type it is.
class EnterOnly : public engine::Component {
  public:
    explicit EnterOnly(std::vector<std::string>& out) : out_(out) {}
    // Writes "enter-only" where Recorder writes "enter", so both can sit on one object and still
    // be counted apart.
    void OnTriggerEnter(GameObject& o) override {
        out_.push_back(name() + " enter-only " + o.name());
    }

  private:
    std::vector<std::string>& out_;
};

// A type the engine cannot derive from to see what it handles.
class SealedStay final : public engine::Component {
  public:
    explicit SealedStay(std::vector<std::string>& out) : out_(out) {}
    void OnTriggerStay(GameObject& o) override { out_.push_back(name() + " sealed " + o.name()); }

  private:
    std::vector<std::string>& out_;
};

// Supplies the scene pieces shared by the tests below. GoogleTest builds a new fixture for each
// test, so the log starts empty and objects do not carry over.
class PhysicsWorldTest : public EngineTest {
  protected:
    PhysicsWorld& world() { return eng->Service<PhysicsWorld>(); }

    // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0: a ball of radius
    // 0.5 rests with its centre at 0.5. It has no Rigidbody and so stays put.
    GameObject* Ground(int layer = 0) {
        GameObject* g = eng->CreateObject("Ground");
        g->SetLayer(layer);
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>(glm::vec3(100, 1, 100));
        return g;
    }
    // The body starts out dynamic and under gravity; tests that want steady motion or a fixed pose
    // switch that off afterwards.
    GameObject* Ball(const std::string& name, glm::vec3 at, float radius = 0.5f) {
        GameObject* b = eng->CreateObject(name);
        b->transform().SetPosition(at);
        b->AddComponent<SphereCollider>(radius);
        b->AddComponent<Rigidbody>();
        return b;
    }
    // The size is the full edge length: a 2 m volume at x = 5 spans 4 to 6. Having no Rigidbody,
    // it can raise callbacks only with something that has one.
    GameObject* Volume(const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0) {
        GameObject* v = eng->CreateObject(name);
        v->SetLayer(layer);
        v->transform().SetPosition(at);
        v->AddComponent<BoxCollider>(size)->SetTrigger(true);
        return v;
    }
    // Compares whole lines, so counting "Zone enter Walker" leaves out "Zone enter-only Walker".
    static int Count(const std::vector<std::string>& log, const std::string& line) {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    std::vector<std::string> calls;
};

TEST_F(PhysicsWorldTest, ABodyFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    GameObject* ball = Ball("Ball", {0, 5, 0});
    StepSeconds(0.5);
    // 25 fixed steps of free fall: about g t^2 / 2 = 1.23 m.
    EXPECT_NEAR(ball->transform().position().y, 5.f - 0.5f * 9.81f * 0.25f, 0.1f);
    // Half a second of gravity gives about -4.9 m/s; the looser bound leaves room for damping.
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().y, -4.5f);
    // The remaining 4.5 m or less takes under a second to fall, so the rest of the time is for
    // bouncing and settling.
    StepSeconds(3);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-3f);
}

// The ball is still in the air when time stops, so a single stray step would shift it and break
// the exact comparison of positions. The step count is compared too, which shows that no steps ran
// at all.
TEST_F(PhysicsWorldTest, ATimeScaleOfZeroFreezesThePhysics) {
    Ground();
    GameObject* ball = Ball("Ball", {0, 5, 0});
    StepSeconds(0.2);
    const glm::vec3 before = ball->transform().position();
    const long long steps = world().stepCount();
    eng->Time().SetTimeScale(0.f);
    StepSeconds(2);
    EXPECT_EQ(ball->transform().position(), before);
    EXPECT_EQ(world().stepCount(), steps);
    eng->Time().SetTimeScale(1.f);
    StepSeconds(0.2);
    // Falling resumes once the scale is back to one, so the pause must not leave the world
    // stopped.
    EXPECT_LT(ball->transform().position().y, before.y);
}

TEST_F(PhysicsWorldTest, HalfTimeScaleStepsHalfAsOften) {
    Ball("Ball", {0, 5, 0});
    eng->Time().SetTimeScale(0.5f);
    StepSeconds(1);
    // One second at half scale is 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    EXPECT_EQ(world().stepCount(), 25);
}

TEST_F(PhysicsWorldTest, AKinematicBodyFollowsItsTransformAndIgnoresGravity) {
    GameObject* lift = Ball("Lift", {0, 3, 0});
    lift->GetComponent<Rigidbody>()->SetKinematic(true);
    StepSeconds(1);
    EXPECT_EQ(lift->transform().position(), glm::vec3(0, 3, 0));
    // Moving it one metre per step reads as 50 m/s.
    for (int i = 1; i <= 5; ++i) {
        lift->transform().SetPosition({0.2f * static_cast<float>(i), 3, 0});
        // Simulate is called directly so that each new position gets exactly one step; going
        // through frames would leave the number of steps per move to the frame rate.
        world().Simulate(0.02f);
    }
    // The velocity of a kinematic body is derived from its movement: 0.2 m in a step of 0.02 s is
    // 10 m/s.
    EXPECT_NEAR(lift->GetComponent<Rigidbody>()->velocity().x, 10.f, 0.01f);
}

TEST_F(PhysicsWorldTest, ADynamicBodyMovedByCodeContinuesFromThere) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    StepSeconds(1);
    // At 1 m/s a step covers 0.02 m, so the tolerance allows for one step more or less.
    EXPECT_NEAR(ball->transform().position().x, 1.f, 0.02f);
    // Writing the transform must move the body without touching its velocity: from x = 50 it goes
    // on at 1 m/s and reaches 51. If the body's own pose won instead, it would end near 2.
    ball->transform().SetPosition({50, 5, 0});
    StepSeconds(1);
    EXPECT_NEAR(ball->transform().position().x, 51.f, 0.02f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 1.f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ASeatedKinematicBodyRidesWithItsParent) {
    GameObject* car = eng->CreateObject("Car");
    GameObject* seat = eng->CreateObject("Seat", car);
    seat->transform().SetLocalPosition({0, 1, 0});
    GameObject* driver = Ball("Driver", {0, 0, 0});
    // With false the driver keeps its local position of zero, so it lands on the seat at (0, 1, 0)
    // and, once the car moves, at (10, 1, 0).
    driver->transform().SetParent(seat, false);
    driver->GetComponent<Rigidbody>()->SetKinematic(true);
    car->transform().SetPosition({10, 0, 0});
    StepSeconds(0.5);
    EXPECT_EQ(driver->transform().position(), glm::vec3(10, 1, 0));
    // The transform alone could be right while the collider stayed behind, so the collider is
    // looked up at the new place with a small sphere.
    auto hits = world().OverlapSphere({10, 1, 0}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->gameObject(), driver);
}

TEST_F(PhysicsWorldTest, TriggerVolumesReportEnterStayAndExitToBothSides) {
    Volume("Zone", {5, 0, 0}, {2, 2, 2});
    GameObject* walker = Ball("Walker", {0, 0, 0}, 0.25f);
    walker->GetComponent<Rigidbody>()->SetUseGravity(false);
    walker->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    // The recorders are added after the colliders and the body, zone first. The order of the first
    // two lines follows the order in which the objects were created.
    eng->Objects().Find("Zone")->AddComponent<Recorder>(calls);
    walker->AddComponent<Recorder>(calls);
    StepSeconds(2.5);
    // Overlap from x = 3.75 to 6.25: 2.5 m at 5 m/s is about 25 steps.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Zone enter Walker");
    EXPECT_EQ(calls[1], "Walker enter Zone");
    EXPECT_EQ(Count(calls, "Zone enter Walker"), 1);
    EXPECT_EQ(Count(calls, "Zone exit Walker"), 1);
    EXPECT_EQ(Count(calls, "Walker exit Zone"), 1);
    // At 0.1 m per step the overlap lasts about 25 steps. The first one reports the entry instead
    // of a stay, which leaves 24, give or take where the steps fall on the edges.
    EXPECT_NEAR(Count(calls, "Zone stay Walker"), 24, 2);
    // After 2.5 s the walker is at x = 12.5, well past the zone, so the exits must be the last
    // lines and no stay may follow them.
    EXPECT_EQ(calls[calls.size() - 2], "Zone exit Walker");
    EXPECT_EQ(calls.back(), "Walker exit Zone");
}

// Each callback reaches every component whose type handles it, however the
// type came by its handler, and one that handles only some is told only
// those.
TEST_F(PhysicsWorldTest, TriggerCallbacksReachEveryComponentThatHandlesThem) {
    GameObject* zone = Volume("Zone", {5, 0, 0}, {2, 2, 2});
    zone->AddComponent<EnterOnly>(calls);
    zone->AddComponent<InheritedRecorder>(calls);
    GameObject* walker = Ball("Walker", {0, 0, 0}, 0.25f);
    walker->GetComponent<Rigidbody>()->SetUseGravity(false);
    walker->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    walker->AddComponent<SealedStay>(calls);
    StepSeconds(2.5);
    EXPECT_EQ(Count(calls, "Zone enter-only Walker"), 1);
    EXPECT_EQ(Count(calls, "Zone enter Walker"), 1);
    EXPECT_EQ(Count(calls, "Zone exit Walker"), 1);
    EXPECT_NEAR(Count(calls, "Zone stay Walker"), 24, 2);
    // The final type sits on the other side of the pair and must be called just as often as the
    // recorder on the zone, stay for stay.
    EXPECT_EQ(Count(calls, "Walker sealed Zone"), Count(calls, "Zone stay Walker"));
    EXPECT_EQ(Count(calls, "Walker enter Zone"), 0);
}

// A trigger is met by its own shape, not by its bounds: a turned zone's
// corners of empty air raise nothing.
TEST_F(PhysicsWorldTest, ATurnedZoneIsEnteredOnlyInsideItsShape) {
    GameObject* zone = Volume("Zone", {0, 0, 0}, {4, 2, 4});
    // Turned by 45 degrees, the 4 m square becomes a diamond holding points with |x| + |z| up to
    // 2.83. The probe at (2.2, 2.2) sums to 4.4 and is outside; at (1.2, 1.2) it sums to 2.4 and
    // is inside.
    zone->transform().SetEulerAngles({0, 45, 0});
    zone->AddComponent<Recorder>(calls);
    GameObject* probe = eng->CreateObject("Probe");
    // Inside the zone's bounds (2.83 m each way), outside the zone itself.
    probe->transform().SetPosition({2.2f, 0, 2.2f});
    probe->AddComponent<BoxCollider>(glm::vec3(0.2f));
    // A kinematic body makes the pair eligible for trigger callbacks, while the probe stays
    // exactly where the test puts it.
    probe->AddComponent<Rigidbody>()->SetKinematic(true);
    StepSeconds(0.2);
    EXPECT_TRUE(calls.empty());
    probe->transform().SetPosition({1.2f, 0, 1.2f});
    StepFrames(3);
    EXPECT_EQ(Count(calls, "Zone enter Probe"), 1);
    // Back out past the face it came in by.
    probe->transform().SetPosition({2.2f, 0, 2.2f});
    StepFrames(3);
    EXPECT_EQ(Count(calls, "Zone exit Probe"), 1);
}

// A body that comes to rest in a zone and falls asleep is still in it.
TEST_F(PhysicsWorldTest, ABodyAsleepInAZoneStaysInIt) {
    Ground();
    // The zone spans y = 0 to 2, so the ball's resting place at y = 0.5 lies well inside it.
    Volume("Zone", {0, 1, 0}, {6, 2, 6})->AddComponent<Recorder>(calls);
    Ball("Ball", {0, 0.6f, 0});
    StepSeconds(8);
    EXPECT_EQ(Count(calls, "Zone enter Ball"), 1);
    EXPECT_EQ(Count(calls, "Zone exit Ball"), 0);
    const int stays = Count(calls, "Zone stay Ball");
    StepSeconds(1);
    EXPECT_EQ(Count(calls, "Zone exit Ball"), 0);
    // One second is 50 steps and must give exactly 50 stays: a sleeping pair is reported on each
    // step just as a waking one is.
    EXPECT_EQ(Count(calls, "Zone stay Ball"), stays + 50);
}

// Someone standing still falls asleep, as a body at rest does, and is woken
// by the next move: a zone still sees them come and go, and a ball still
// stops against them.
TEST_F(PhysicsWorldTest, AKinematicBodyStandingStillSleepsAndWakesWhenMoved) {
    Volume("Zone", {6, 0, 0}, {2, 2, 2})->AddComponent<Recorder>(calls);
    GameObject* walker = eng->CreateObject("Walker");
    walker->AddComponent<BoxCollider>(glm::vec3(1, 2, 1));
    auto* body = walker->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    StepSeconds(0.5);
    EXPECT_FALSE(body->IsSleeping());
    StepSeconds(3);
    EXPECT_TRUE(body->IsSleeping());
    // The velocity comes from movement, so it has to read zero once the walker has stood still,
    // not keep an old value.
    EXPECT_EQ(body->velocity(), glm::vec3(0.f));

    walker->transform().SetPosition({6, 0, 0});
    StepFrames(2);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(Count(calls, "Zone enter Walker"), 1);
    StepSeconds(3);
    EXPECT_TRUE(body->IsSleeping());
    // Falling asleep inside the zone must not look like leaving it.
    EXPECT_EQ(Count(calls, "Zone exit Walker"), 0);
    walker->transform().SetPosition({0, 0, 0});
    StepFrames(2);
    EXPECT_EQ(Count(calls, "Zone exit Walker"), 1);

    StepSeconds(3);
    ASSERT_TRUE(body->IsSleeping());
    // The walker's near face is at x = -0.5, so the ball of radius 0.5 touches it with its centre
    // at -1, after 3 m or about 0.38 s at 8 m/s.
    GameObject* ball = Ball("Ball", {-4, 0, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
    ball->AddComponent<Recorder>(calls);
    StepSeconds(1);
    EXPECT_EQ(Count(calls, "Ball hit Walker"), 1);
    // A ball that passed through would be at x = 4 by now. The 0.1 m beyond -1 allows for slight
    // penetration.
    EXPECT_LT(ball->transform().position().x, -0.9f);
    // A kinematic body is not pushed by what hits it, so the comparison can be exact.
    EXPECT_EQ(walker->transform().position(), glm::vec3(0.f));
}

// A zone put where a body lies asleep is entered at once, though neither
// side is awake.
TEST_F(PhysicsWorldTest, AZoneMovedOntoASleepingBodyIsEntered) {
    Ground();
    GameObject* zone = Volume("Zone", {20, 1, 0}, {4, 2, 4});
    zone->AddComponent<Recorder>(calls);
    GameObject* ball = Ball("Ball", {0, 0.6f, 0});
    StepSeconds(6);
    // Sleep is asserted, not assumed: with the ball awake the test would pass without covering the
    // case it is for.
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // The ball does not move or wake by itself here, so the zone's change of place has to be
    // enough to have the pair found.
    zone->transform().SetPosition({0, 1, 0});
    StepFrames(2);
    EXPECT_EQ(Count(calls, "Zone enter Ball"), 1);
    zone->transform().SetPosition({20, 1, 0});
    StepFrames(2);
    EXPECT_EQ(Count(calls, "Zone exit Ball"), 1);
}

// A zone and a ball asleep inside it are kept touching without their
// volumes being weighed again while neither moves; whatever moves either
// one, however slightly or only by turning, is weighed at the next step.
struct SleepingPairChange {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Runs while the ball is asleep in the zone. It is a plain function pointer, so the lambdas
    // given for it cannot capture anything.
    void (*apply)(GameObject* zone, GameObject* ball);
    // Whether the change ends the contact. It selects one exit or none, and whether the stays must
    // have gone on without a gap.
    bool leaves;
};

class SleepingPairTest : public PhysicsWorldTest,
                         public ::testing::WithParamInterface<SleepingPairChange> {};

TEST_P(SleepingPairTest, AMoveOfEitherSideIsWeighedAtTheNextStep) {
    Ground();
    GameObject* zone = Volume("Zone", {0, 1, 0}, {6, 2, 6});
    zone->AddComponent<Recorder>(calls);
    // The ball lies near a corner of the zone, which spans -3 to 3 in x and z, so a turn of the
    // zone or a small push can take it out.
    GameObject* ball = Ball("Ball", {2.7f, 0.6f, 2.7f});
    StepSeconds(6);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_EQ(Count(calls, "Zone enter Ball"), 1);
    const int stays = Count(calls, "Zone stay Ball");
    StepSeconds(1);
    // Asserted before the change, so that a later failure points to the change and not to a pair
    // that was never steady.
    ASSERT_EQ(Count(calls, "Zone stay Ball"), stays + 50);

    GetParam().apply(zone, ball);
    StepSeconds(1);
    EXPECT_EQ(Count(calls, "Zone exit Ball"), GetParam().leaves ? 1 : 0);
    EXPECT_EQ(Count(calls, "Zone enter Ball"), 1);
    if (!GetParam().leaves) {
        // Fifty stays came before the change and fifty after it. One missing would mean a step
        // that skipped the pair, even if no exit was reported.
        EXPECT_EQ(Count(calls, "Zone stay Ball"), stays + 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SleepingPairTest,
    ::testing::Values(SleepingPairChange{"NothingMoves", [](GameObject*, GameObject*) {}, false},
                      SleepingPairChange{"ZoneSlidAway",
                                         [](GameObject* z, GameObject*) {
                                             z->transform().SetPosition({20, 1, 0});
                                         },
                                         true},
                      // In place, but its corner where the ball lies turns away.
                      SleepingPairChange{"ZoneTurnedAway",
                                         [](GameObject* z, GameObject*) {
                                             // The turned zone holds |x| + |z| up to 4.24, while
                                             // the ball's centre sums to 5.4. That is 0.82 m from
                                             // the face, more than the radius of 0.5, although the
                                             // zone's bounds still cover the ball.
                                             z->transform().SetEulerAngles({0, 45, 0});
                                         },
                                         true},
                      SleepingPairChange{"BallPutOutside",
                                         [](GameObject*, GameObject* b) {
                                             b->transform().SetPosition({20, 0.6f, 0});
                                         },
                                         true},
                      // A few centimetres past the zone's face: Bullet's
                      // bounds of the two still meet.
                      SleepingPairChange{"BallPutJustOutside",
                                         [](GameObject*, GameObject* b) {
                                             // The ball's nearest point is at 3.55 - 0.5 = 3.05,
                                             // which is 5 cm beyond the face at x = 3.
                                             b->transform().SetPosition({3.55f, 0.6f, 2.7f});
                                         },
                                         true},
                      SleepingPairChange{"BallNudgedWithinTheZone",
                                         [](GameObject*, GameObject* b) {
                                             // Still far inside, so this move must cause neither
                                             // an exit nor a second entry.
                                             b->transform().SetPosition({1, 0.6f, 1});
                                         },
                                         false}),
    [](const ::testing::TestParamInfo<SleepingPairChange>& info) { return info.param.name; });

TEST_F(PhysicsWorldTest, CallbacksOfOneStepComeInCreationOrder) {
    // Created in the order B, A; both balls already reach into the volume
    // when the first step runs.
    GameObject* b = Ball("B", {-3, 1.2f, 0});
    GameObject* a = Ball("A", {3, 1.2f, 0});
    GameObject* zone = Volume("Zone", {0, 0, 0}, {10, 2, 2});
    zone->AddComponent<Recorder>(calls);
    (void)a;
    (void)b;
    // Stops as soon as something is logged, so the log holds the first callbacks and no stays yet.
    StepUntil([&] { return !calls.empty(); }, 2);
    ASSERT_EQ(calls.size(), 2u);
    // B was created first and comes first; sorting by name would give the opposite order.
    EXPECT_EQ(calls[0], "Zone enter B");
    EXPECT_EQ(calls[1], "Zone enter A");
}

TEST_F(PhysicsWorldTest, TwoStaticVolumesRaiseNothing) {
    Volume("Zone", {0, 0, 0}, {2, 2, 2})->AddComponent<Recorder>(calls);
    GameObject* wall = eng->CreateObject("Wall");
    // The wall lies wholly inside the zone, so the shapes do overlap. Nothing is raised because
    // neither side has a Rigidbody.
    wall->AddComponent<BoxCollider>(glm::vec3(1));
    StepSeconds(0.5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PhysicsWorldTest, ADisabledColliderLeavesSilentlyAndEntersAgainWhenBack) {
    GameObject* zone = Volume("Zone", {0, 0, 0}, {4, 4, 4});
    zone->AddComponent<Recorder>(calls);
    GameObject* player = Ball("Player", {0, 0, 0});
    player->GetComponent<Rigidbody>()->SetKinematic(true);
    StepSeconds(0.1);
    ASSERT_EQ(Count(calls, "Zone enter Player"), 1);
    player->GetComponent<SphereCollider>()->SetEnabled(false);
    // Cleared after the collider is switched off, so the half second that follows is checked for
    // late exits and stays, and the entry counted at the end must be a new one.
    calls.clear();
    StepSeconds(0.5);
    EXPECT_TRUE(calls.empty());
    player->GetComponent<SphereCollider>()->SetEnabled(true);
    StepSeconds(0.1);
    EXPECT_EQ(Count(calls, "Zone enter Player"), 1);
}

TEST_F(PhysicsWorldTest, ACollisionReportsTheClosingSpeedOnce) {
    GameObject* wall = eng->CreateObject("Wall");
    wall->transform().SetPosition({5, 0, 0});
    wall->AddComponent<BoxCollider>(glm::vec3(1, 4, 4));
    // The recorder is on the wall, which has no body of its own: the static side is told of the
    // hit too.
    auto* wallLog = wall->AddComponent<Recorder>(calls);
    GameObject* ball = Ball("Ball", {0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({12, 0, 0});
    StepSeconds(1.5);
    EXPECT_EQ(Count(calls, "Wall hit Ball"), 1);
    ASSERT_EQ(wallLog->speeds.size(), 1u);
    // The speed is that of the approach, before the contact is resolved; measured afterwards it
    // would already be reduced or reversed.
    EXPECT_NEAR(wallLog->speeds[0], 12.f, 0.1f);
    // The ball bounced or stopped: it is not inside the wall.
    EXPECT_LT(ball->transform().position().x, 4.1f);
}

TEST_F(PhysicsWorldTest, TheRelativeSpeedOfTwoMovingBodiesIsTheirClosingSpeed) {
    GameObject* a = Ball("A", {-3, 0, 0});
    GameObject* b = Ball("B", {3, 0, 0});
    for (GameObject* o : {a, b}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
    a->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    b->GetComponent<Rigidbody>()->SetVelocity({-6, 0, 0});
    auto* log = a->AddComponent<Recorder>(calls);
    StepSeconds(1);
    ASSERT_EQ(log->speeds.size(), 1u);
    // The bodies approach at 4 and 6 m/s, and 4 - (-6) = 10. The speed of either one alone would
    // not pass.
    EXPECT_NEAR(log->speeds[0], 10.f, 0.1f);
}

TEST_F(PhysicsWorldTest, IgnoredLayersPassThroughEachOther) {
    world().IgnoreLayerCollision(8, 9);
    GameObject* ground = Ground(9);
    ground->AddComponent<Recorder>(calls);
    GameObject* ball = Ball("Ball", {0, 2, 0});
    // The layer is set after the collider and body exist, so the rule must follow the object's
    // current layer and not the one it was created with.
    ball->SetLayer(8);
    StepSeconds(1.5);
    // The slab ends at y = -1, so a centre below that has gone right through it.
    EXPECT_LT(ball->transform().position().y, -1.f);
    EXPECT_TRUE(calls.empty());
    // Set as (8, 9) and read as (9, 8): the rule holds in both directions. Layer 8 still collides
    // with itself, since that pair was not named.
    EXPECT_TRUE(world().GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(world().GetIgnoreLayerCollision(8, 8));
}

struct OverlapCase {
    const char* name;
    glm::vec3 center;
    float radius;
    physics::LayerMask mask;
    physics::QueryTriggers triggers;
    // Names in the order the objects were created, not by distance; the test compares the lists
    // element by element.
    std::vector<std::string> expected;
};

class OverlapTest : public PhysicsWorldTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, FindsTheCollidersTouchingTheSphere) {
    // A pedestrian (layer 9) at x = 0, a waypoint area (trigger, layer 10) at
    // x = 4 and a building (layer 0) at x = 10, 2 m wide.
    GameObject* ped = eng->CreateObject("Pedestrian");
    ped->SetLayer(9);
    ped->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f);
    Volume("Area", {4, 0, 0}, {1, 1, 1}, 10);
    GameObject* house = eng->CreateObject("House");
    house->transform().SetPosition({10, 0, 0});
    house->AddComponent<BoxCollider>(glm::vec3(2));
    const OverlapCase& c = GetParam();
    std::vector<std::string> found;
    for (physics::Collider* col : world().OverlapSphere(c.center, c.radius, c.mask, c.triggers))
        found.push_back(col->gameObject().name());
    EXPECT_EQ(found, c.expected);
    // The yes-or-no query must agree with the list for the same arguments, so an empty expectation
    // also tests its negative answer.
    EXPECT_EQ(world().CheckSphere(c.center, c.radius, c.mask, c.triggers), !c.expected.empty());
}

using physics::kAllLayers;
using physics::LayerBit;
using QT = physics::QueryTriggers;
// A sphere at x = 5 with radius 5.5 spans -0.5 to 10.5 and touches all three objects. The
// building's face is at x = 9: radius 3.9 reaches 8.9 and misses, 4.1 reaches 9.1 and hits. An
// empty mask finds nothing, whatever the radius.
INSTANTIATE_TEST_SUITE_P(
    Spheres, OverlapTest,
    ::testing::Values(
        OverlapCase{"Everything",
                    {5, 0, 0},
                    5.5f,
                    kAllLayers,
                    QT::Collide,
                    {"Pedestrian", "Area", "House"}},
        OverlapCase{"OnlyTheAreaLayer", {5, 0, 0}, 5.5f, LayerBit(10), QT::Collide, {"Area"}},
        OverlapCase{
            "TriggersIgnored", {5, 0, 0}, 5.5f, kAllLayers, QT::Ignore, {"Pedestrian", "House"}},
        OverlapCase{"TwoLayers",
                    {5, 0, 0},
                    5.5f,
                    LayerBit(9) | LayerBit(0),
                    QT::Collide,
                    {"Pedestrian", "House"}},
        OverlapCase{"JustShortOfTheBuilding", {5, 0, 0}, 3.9f, LayerBit(0), QT::Collide, {}},
        OverlapCase{
            "JustReachingTheBuilding", {5, 0, 0}, 4.1f, LayerBit(0), QT::Collide, {"House"}},
        OverlapCase{"EmptyMask", {5, 0, 0}, 50.f, 0u, QT::Collide, {}},
        OverlapCase{"FarAway", {100, 0, 0}, 5.f, kAllLayers, QT::Collide, {}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// A trigger volume on a child of a kinematic cart meets, where the cart takes
// it, each kind of collider in turn; the queries find it there too.
struct CarriedCase {
    const char* name;
    // Builds what the volume meets at (10, 0, 1.5); returns the name its
    // callbacks give.
    std::string (*build)(engine::Engine& e);
};

class CarriedTriggerTest : public PhysicsWorldTest,
                           public ::testing::WithParamInterface<CarriedCase> {};

// The cart's own sphere of 0.3 m stays clear of the volume it carries, which begins 1 m away, so
// the expected callbacks come from the volume and not from the cart.
GameObject* Cart(engine::Engine& e, const std::string& name, glm::vec3 at) {
    GameObject* cart = e.CreateObject(name);
    cart->transform().SetPosition(at);
    cart->AddComponent<SphereCollider>(0.3f);
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    return cart;
}

// The volume has no Rigidbody of its own; it moves with the body on its parent. Layer 5 lets the
// queries single it out from the cart and from what it meets.
GameObject* HandleOf(engine::Engine& e, GameObject* cart, const std::string& name) {
    GameObject* handle = e.CreateObject(name, cart);
    handle->SetLayer(5);
    handle->transform().SetLocalPosition({0, 0, 1.5f});
    handle->AddComponent<BoxCollider>(glm::vec3(1))->SetTrigger(true);
    return handle;
}

// The cart is moved by its transform alone. The volume must be entered at the new place, found
// there by queries, gone from the old place, and left once the cart returns.
TEST_P(CarriedTriggerTest, IsEnteredWhereItsBodyTakesItAndLeftWhenTakenAway) {
    GameObject* cart = Cart(*eng, "Cart", {0, 0, 0});
    GameObject* handle = HandleOf(*eng, cart, "Handle");
    handle->AddComponent<Recorder>(calls);
    const std::string other = GetParam().build(*eng);
    const std::string enter = "Handle enter " + other, exit = "Handle exit " + other;
    StepFrames(3);
    // Nothing is near the volume at its starting place, so an entry here would mean it was built
    // at the wrong pose.
    EXPECT_EQ(Count(calls, enter), 0);

    cart->transform().SetPosition({10, 0, 0});
    StepFrames(3);
    EXPECT_EQ(Count(calls, enter), 1);
    EXPECT_EQ(Count(calls, exit), 0);
    EXPECT_GE(Count(calls, "Handle stay " + other), 1);
    EXPECT_TRUE(world().CheckSphere({10, 0, 1.5f}, 0.2f, LayerBit(5), QT::Collide));
    EXPECT_FALSE(world().CheckSphere({10, 0, 1.5f}, 0.2f, LayerBit(5), QT::Ignore));
    // The old place must be empty: a volume left behind there would still answer queries.
    EXPECT_FALSE(world().CheckSphere({0, 0, 1.5f}, 0.2f, LayerBit(5), QT::Collide));
    physics::RaycastHit hit;
    ASSERT_TRUE(world().Raycast({10, 10, 1.5f}, {0, -1, 0}, hit, 20.f, LayerBit(5)));
    EXPECT_EQ(hit.gameObject, handle);
    // The volume is 1 m high and centred at y = 0, so a ray from above meets its top at 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 0.01f);
    EXPECT_FALSE(world().Raycast({10, 10, 1.5f}, {0, -1, 0}, 20.f, LayerBit(5), QT::Ignore));

    cart->transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(Count(calls, enter), 1);
    EXPECT_EQ(Count(calls, exit), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Meets, CarriedTriggerTest,
    ::testing::Values(
        CarriedCase{"AZone",
                    [](engine::Engine& e) {
                        GameObject* zone = e.CreateObject("Zone");
                        zone->transform().SetPosition({10, 0, 1.5f});
                        zone->AddComponent<BoxCollider>(glm::vec3(1))->SetTrigger(true);
                        // Returned as a std::string because the lambda has to convert to a
                        // function pointer with exactly that return type; a bare literal would
                        // make it return const char*.
                        return std::string("Zone");
                    }},
        CarriedCase{"AStaticSolid",
                    [](engine::Engine& e) {
                        GameObject* house = e.CreateObject("House");
                        house->transform().SetPosition({10, 0, 1.5f});
                        house->AddComponent<BoxCollider>(glm::vec3(1));
                        return std::string("House");
                    }},
        CarriedCase{"ABody",
                    [](engine::Engine& e) {
                        // This is a kinematic body as well: a trigger is reported between two
                        // kinematic bodies, though a solid contact between them is not.
                        GameObject* ball = Cart(e, "Ball", {10, 0, 1.5f});
                        (void)ball;
                        return std::string("Ball");
                    }},
        CarriedCase{"AVolumeAnotherBodyCarries",
                    [](engine::Engine& e) {
                        GameObject* other = Cart(e, "OtherCart", {10, 0, 0});
                        // Moved to layer 6 so that queries for layer 5 can find only the volume
                        // under test, although both end up in the same place.
                        HandleOf(e, other, "OtherHandle")->SetLayer(6);
                        return std::string("OtherHandle");
                    }}),
    [](const ::testing::TestParamInfo<CarriedCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, AnObjectPlacedThisFrameIsFoundAtOnce) {
    GameObject* ped = eng->CreateObject("Pedestrian");
    ped->AddComponent<physics::CapsuleCollider>(0.3f, 1.8f);
    // Lets the world register the object at the origin first, so there is an old pose that a query
    // could wrongly use.
    StepFrames(1);
    ped->transform().SetPosition({40, 0, 0});
    // No step runs between the move and this query, so the query itself has to bring poses up to
    // date.
    EXPECT_TRUE(world().CheckSphere({40, 0, 0}, 1.f));
    EXPECT_FALSE(world().CheckSphere({0, 0, 0}, 1.f));
}

// Queries skip what did not move since they last looked: these hold that a
// pose changed through a parent, or by a new parent, is not taken for one
// that stood still.
TEST_F(PhysicsWorldTest, AVolumeIsFoundWhereItsParentTookItBetweenQueries) {
    GameObject* cart = eng->CreateObject("Cart");
    GameObject* crate = eng->CreateObject("Crate", cart);
    crate->SetLayer(3);
    crate->transform().SetLocalPosition({0, 0, 2});
    crate->AddComponent<BoxCollider>(glm::vec3(1));
    StepFrames(1);
    EXPECT_TRUE(world().CheckSphere({0, 0, 2}, 0.5f));

    cart->transform().SetPosition({20, 0, 0});
    // Whatever layers the first query after the move looks at.
    EXPECT_FALSE(world().CheckSphere({20, 0, 2}, 0.5f, ~LayerBit(3)));
    // The query before this one left the crate's layer out. It must not use up the record of the
    // move, or this one would still see the crate at its old place.
    EXPECT_TRUE(world().CheckSphere({20, 0, 2}, 0.5f, LayerBit(3)));
    EXPECT_FALSE(world().CheckSphere({0, 0, 2}, 0.5f));

    // Turning the cart by 90 degrees about y swings the crate's offset from (0, 0, 2) to (2, 0,
    // 0), so it stands at x = 22 and its near face is at z = -0.5.
    cart->transform().SetEulerAngles({0, 90, 0});
    physics::RaycastHit hit;
    ASSERT_TRUE(world().Raycast({22, 0, -10}, {0, 0, 1}, hit, 20.f));
    EXPECT_EQ(hit.gameObject, crate);
    EXPECT_NEAR(hit.point.z, -0.5f, 0.01f);
}

TEST_F(PhysicsWorldTest, AVolumeHandedToAnotherParentIsFoundUnderIt) {
    GameObject* shelf = eng->CreateObject("Shelf");
    shelf->transform().SetPosition({0, 0, 30});
    GameObject* box = eng->CreateObject("Box");
    box->AddComponent<BoxCollider>(glm::vec3(1));
    StepFrames(1);
    EXPECT_TRUE(world().CheckSphere({0, 0, 0}, 0.5f));
    // The box keeps its local position of zero and so jumps to the shelf at z = 30. Its local
    // values do not change, only its parent does.
    box->transform().SetParent(shelf, false);
    EXPECT_TRUE(world().CheckSphere({0, 0, 30}, 0.5f));
    EXPECT_FALSE(world().CheckSphere({0, 0, 0}, 0.5f));
}

TEST_F(PhysicsWorldTest, AnInactiveObjectIsNotFound) {
    GameObject* ped = eng->CreateObject("Pedestrian");
    ped->AddComponent<SphereCollider>(1.f);
    ped->SetActive(false);
    EXPECT_FALSE(world().CheckSphere({0, 0, 0}, 2.f));
    // No frame runs in between: switching an object off or on must show in the very next query.
    ped->SetActive(true);
    EXPECT_TRUE(world().CheckSphere({0, 0, 0}, 2.f));
}

TEST_F(PhysicsWorldTest, ARayHitsTheNearestColliderItsMaskAccepts) {
    GameObject* near = eng->CreateObject("Near");
    near->SetLayer(3);
    near->transform().SetPosition({5, 0, 0});
    near->AddComponent<BoxCollider>(glm::vec3(1));
    GameObject* far = eng->CreateObject("Far");
    far->transform().SetPosition({10, 0, 0});
    far->AddComponent<BoxCollider>(glm::vec3(1));
    Volume("Fog", {2, 0, 0}, {1, 1, 1});

    physics::RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 4.5: it is measured in metres
    // and not in multiples of the direction.
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {2, 0, 0}, hit, 100.f, kAllLayers, QT::Ignore));
    EXPECT_EQ(hit.gameObject, near);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);

    // Without a trigger argument the ray meets triggers too, so the fog at x = 1.5 to 2.5 is hit
    // before the solid box.
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Fog");

    ASSERT_TRUE(world().Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f, ~LayerBit(3), QT::Ignore));
    EXPECT_EQ(hit.gameObject, far);
    EXPECT_NEAR(hit.distance, 9.5f, 0.01f);

    // The nearest solid face is at 4.5 m, just beyond the 4 m limit.
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, 4.f, kAllLayers, QT::Ignore));
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 1, 0}));
    // A direction of zero length cannot be normalised; the query answers with no hit.
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsWorldTest, ARayFindsTheColliderOfABodyWithSeveralParts) {
    GameObject* car = eng->CreateObject("Car");
    car->AddComponent<BoxCollider>(glm::vec3(1))->SetCenter({0, 0, -3});
    auto* front = car->AddComponent<BoxCollider>(glm::vec3(1));
    front->SetCenter({0, 0, 3});
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    physics::RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 10, 3}, {0, -1, 0}, hit));
    // Both boxes belong to one body, so the object alone would not tell them apart. The hit must
    // name the part at z = 3, which was added second.
    EXPECT_EQ(hit.collider, front);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.01f);
}

TEST_F(PhysicsWorldTest, AStaticMeshIsSolidGround) {
    GameObject* ramp = eng->CreateObject("Ramp");
    // Two triangles facing up form a 20 m square. The vertices are numbered 0 to 3, so 7 and 8
    // refer to nothing and do not make a full triangle either; the collider must still carry the
    // ball.
    ramp->AddComponent<physics::MeshCollider>(
        std::vector<glm::vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
        std::vector<int>{0, 2, 1, 0, 3, 2, 7, 8});  // a stray pair of bad indices
    GameObject* ball = Ball("Ball", {0, 3, 0});
    StepSeconds(3);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.06f);
    physics::RaycastHit hit;
    ASSERT_TRUE(world().Raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, ramp);
}

TEST_F(PhysicsWorldTest, ACallbackThatSwitchesTheOtherObjectOffDoesNotBreakTheStep) {
    class Killer : public engine::Component {
      public:
        // Switches the other object off in the middle of callback delivery, while the same pair
        // still has a callback due on the other side.
        void OnTriggerEnter(GameObject& other) override { other.SetActive(false); }
    };
    Volume("Pit", {0, 0, 0}, {4, 4, 4})->AddComponent<Killer>();
    GameObject* a = Ball("A", {0, 0, 0});
    a->AddComponent<Recorder>(calls);
    StepSeconds(0.2);
    EXPECT_FALSE(a->activeSelf());
    // The pit was created first and is told first, so A is already inactive when its turn comes
    // and its recorder must not be called.
    EXPECT_TRUE(calls.empty());
    // Triggers are ignored here, which leaves out the pit itself; a hit could come only from the
    // collider of the object switched off.
    EXPECT_FALSE(world().CheckSphere({0, 0, 0}, 1.f, kAllLayers, QT::Ignore));
}

}  // namespace

namespace {

class QuietVolumeTest : public EngineTest {};

TEST_F(QuietVolumeTest, AStaticVolumeMovedAfterStandingStillIsFoundFromTheNextStep) {
    auto& world = eng->Service<physics::PhysicsWorld>();
    engine::GameObject* sign = eng->CreateObject("Sign");
    sign->AddComponent<physics::BoxCollider>(glm::vec3(1));
    // The long rest matters: a volume that has stood still must not be dropped from the search for
    // moved transforms.
    StepSeconds(2);
    sign->transform().SetPosition({30, 0, 0});
    world.Simulate(0.02f);
    EXPECT_TRUE(world.CheckSphere({30, 0, 0}, 1.f));
    StepSeconds(2);
    sign->transform().SetPosition({60, 0, 0});
    // The second move is taken up by a sync alone, with no step, after another rest.
    world.SyncTransforms();
    EXPECT_TRUE(world.CheckSphere({60, 0, 0}, 1.f));
}

}  // namespace

namespace {

class MeshFromRendererTest : public EngineTest {};

TEST_F(MeshFromRendererTest, AMeshColliderTakesTheShapeOfTheRendererOnItsObject) {
    auto mesh = std::make_shared<media::Mesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    engine::GameObject* deck = eng->CreateObject("Deck");
    deck->transform().SetPosition({0, 2, 0});
    // The mesh must be on the renderer before the collider is added, since the vertices are
    // checked straight after that with no frame in between.
    deck->AddComponent<media::MeshRenderer>()->mesh = mesh;
    auto* collider = deck->AddComponent<physics::MeshCollider>();
    EXPECT_EQ(collider->vertices().size(), 4u);
    physics::RaycastHit hit;
    ASSERT_TRUE(eng->Service<physics::PhysicsWorld>().Raycast({1, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, deck);
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
}

}  // namespace

namespace {

class PairRulesTest : public EngineTest {
  protected:
    // Every body made here is free of gravity and has a recorder, so whatever it touches shows in
    // the log. Its radius is 0.5, so two of them touch when their centres are less than 1 m apart.
    engine::GameObject* Body(const std::string& name, glm::vec3 at, bool kinematic,
                             bool trigger = false) {
        engine::GameObject* o = eng->CreateObject(name);
        o->transform().SetPosition(at);
        // The body first and the collider after: the order must not matter.
        auto* rb = o->AddComponent<physics::Rigidbody>();
        rb->SetKinematic(kinematic);
        rb->SetUseGravity(false);
        o->AddComponent<physics::SphereCollider>(0.5f)->SetTrigger(trigger);
        o->AddComponent<Recorder>(calls);
        return o;
    }
    std::vector<std::string> calls;
};

TEST_F(PairRulesTest, TwoKinematicBodiesPassThroughEachOtherUnremarked) {
    engine::GameObject* a = Body("A", {0, 0, 0}, true);
    Body("B", {3, 0, 0}, true);
    for (int i = 0; i < 30; ++i) {
        // A goes from x = 0 to 5.8 in steps of 0.2 m and overlaps B at x = 3 from about 2 to 4,
        // long enough for a contact to be noticed if the pair were not left out.
        a->transform().SetPosition({0.2f * static_cast<float>(i), 0, 0});
        StepFrames(1);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(PairRulesTest, AKinematicBodyInATriggerIsReported) {
    // Both bodies are kinematic, as in the test above; the trigger flag alone makes this pair
    // count.
    Body("Zone", {0, 0, 0}, true, true);
    Body("Walker", {0.5f, 0, 0}, true);
    StepSeconds(0.1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Zone enter Walker"), calls.end());
}

TEST_F(PairRulesTest, ABodyMadeDynamicStartsToCollide) {
    engine::GameObject* a = Body("A", {0, 0, 0}, true);
    // The spheres overlap by 0.2 m from the start but stay silent, because both are kinematic.
    Body("B", {0.8f, 0, 0}, true);
    StepSeconds(0.1);
    EXPECT_TRUE(calls.empty());
    // Neither body moves, so the change of kind must itself make the world look again at a pair it
    // had passed over.
    a->GetComponent<physics::Rigidbody>()->SetKinematic(false);
    StepSeconds(0.1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "A hit B"), calls.end());
}

}  // namespace

namespace {

class PlaneGroundTest : public EngineTest {};

TEST_F(PlaneGroundTest, APlaneIsEndlessGroundAtItsHeight) {
    engine::GameObject* ground = eng->CreateObject("Ground");
    ground->transform().SetPosition({0, 2, 0});
    ground->AddComponent<physics::PlaneCollider>();
    engine::GameObject* ball = eng->CreateObject("Ball");
    // Placed thousands of metres from the plane's object to show that the plane has no edge; it
    // rests at 2 + 0.5 = 2.5.
    ball->transform().SetPosition({5000, 6, -3000});
    ball->AddComponent<physics::SphereCollider>(0.5f);
    ball->AddComponent<physics::Rigidbody>();
    StepSeconds(3);
    EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.05f);
    physics::RaycastHit hit;
    ASSERT_TRUE(eng->Service<physics::PhysicsWorld>().Raycast({-800, 10, 40}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, ground);
    // The ray starts at y = 10 and the plane lies at y = 2, so the distance is 8 wherever the ray
    // comes down.
    EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
}

}  // namespace
