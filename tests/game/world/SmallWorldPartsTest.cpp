// The sensor of the busted slider, the water, the helicopter and the minimap
// camera, each on a small stage with real physics.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/CityHud.h"
#include "game/Fader.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "game/missions/TaskManager.h"
#include "game/ui/UiManager.h"
#include "game/world/GenerateCollider.h"
#include "game/world/HelicopterAI.h"
#include "game/world/MiniMapCamera.h"
#include "game/world/PoliceVehicleCatch.h"
#include "game/world/PoliceVehicleCatchManager.h"
#include "game/world/WaterRespawner.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {
// Puts the police sensor, the water, the helicopter, the minimap camera and the collider tool
// through their work, each on a stage of its own. A test builds its objects, places them by
// writing transforms, steps frames or seconds so that triggers, fades and movement can run, then
// reads the result from the components. Stages with managers are wired between BeginBuild and
// EndBuild, before the first step. Where an entry into a volume is tested, the body is first
// stepped outside it and then moved in.
constexpr int kPoliceLayer = 10;
}

class SmallWorldPartsTest : public EngineTest {
  protected:
    // The body is kinematic and free of gravity, so it stays exactly where a test writes it and
    // can be compared for equality later. The 0.4 m radius counts in range checks, because the
    // edge reaches a volume before the centre does.
    GameObject* Walker(const std::string& name, const std::string& tag, glm::vec3 at,
                       int layer = 0) {
        GameObject* o = eng->CreateObject(name);
        o->SetTag(tag);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        o->AddComponent<physics::SphereCollider>(0.4f);
        auto* b = o->AddComponent<physics::Rigidbody>();
        b->SetUseGravity(false);
        b->SetKinematic(true);
        return o;
    }
};

TEST_F(SmallWorldPartsTest, TheSensorReportsTheFirstPoliceInRangeAndTheLastOneGone) {
    // EasyMode is static, so it is set explicitly here, before anything on the stage is built.
    RemoteValues::EasyMode = false;
    eng->Objects().BeginBuild();
    content::BuildHud(*eng);
    GameObject* player = eng->CreateObject("Player");
    auto* sensor = player->AddComponent<PoliceVehicleCatch>();
    sensor->vehicleTags = {"Police"};
    // The sensor takes a mask made by LayerBit, while SetLayer takes the plain index. Both start
    // from the same constant so that sensor and walkers agree.
    sensor->PoliceLayer = physics::LayerBit(kPoliceLayer);
    // At 30 m the cop is out of reach, while the stranger stands 3 m away on the same layer. An
    // empty list therefore needs both range and tag to be respected; the layer alone would let the
    // stranger in.
    GameObject* cop = Walker("Cop", "Police", {30, 0, 0}, kPoliceLayer);
    GameObject* stranger = Walker("Stranger", "NPC", {3, 0, 0}, kPoliceLayer);
    eng->Objects().EndBuild();
    StepFrames(2);
    auto* catcher = PoliceVehicleCatchManager::Instance();
    EXPECT_TRUE(sensor->vehiclesInSphere.empty());  // the stranger's tag is not police

    // The cop's sphere now spans 9.1 to 9.9 m from the player; at 10.6 further down it spans 10.2
    // to 11.0. With overlap counted, the two checks pin the end of the sensor's reach between 9.1
    // and 10.2 m.
    cop->transform().SetPosition({9.5f, 0, 0});
    StepSeconds(1.5);
    EXPECT_EQ(sensor->vehiclesInSphere.size(), 1u);
    EXPECT_GT(catcher->policeVehicleSlider->value(), 0.f);

    cop->transform().SetPosition({10.6f, 0, 0});
    StepFrames(2);
    EXPECT_TRUE(sensor->vehiclesInSphere.empty());
    // An empty list must also start the slider's way down. After two frames the check is that the
    // coroutine runs, with nothing said about the slider's value.
    EXPECT_TRUE(catcher->decrementCoroutine.Running());
    (void)stranger;
}

TEST_F(SmallWorldPartsTest, WaterFadesAndRespawnsTaggedBodiesOnlyAndLogsMissingParts) {
    GameObject* lake = eng->CreateObject("Lake");
    lake->transform().SetPosition({0, -1, 0});
    // Four metres high around y = -1, the water fills y from -3 to 1. Walkers parked at y = 10 are
    // clear of it and walkers moved to y = 0 are inside.
    lake->AddComponent<physics::BoxCollider>(glm::vec3(20, 4, 20))->SetTrigger(true);
    lake->AddComponent<WaterRespawner>();
    GameObject* player = Walker("Player", "Player", {0, 10, 0});
    GameObject* crate = Walker("Crate", "Untagged", {5, 10, 0});
    // One frame with both bodies above the water, so that the next move is an entry.
    StepFrames(1);
    // No fader and no task manager yet: logged, nothing breaks.
    player->transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_TRUE(Logged("WaterRespawner: no fader in the scene"));
    EXPECT_TRUE(Logged("WaterRespawner: no task manager to respawn Player"));

    eng->Objects().BeginBuild();
    GameObject* fadeObject = eng->CreateObject("Fade");
    auto* group = fadeObject->AddComponent<ui::CanvasGroup>();
    fadeObject->AddComponent<Fader>()->FadeImage = group;
    GameObject* spawn = eng->CreateObject("SpawnPoint");
    spawn->transform().SetPosition({100, 0, 100});
    eng->CreateObject("TaskManager")->AddComponent<TaskManager>()->SpawnPosition = spawn;
    eng->Objects().EndBuild();
    StepSeconds(3.0);  // the opening fade clears
    // An assertion, because the later checks for a clear or dark screen mean nothing unless the
    // fade starts from zero.
    ASSERT_NEAR(group->alpha(), 0.f, 1e-3);
    // The player is still in the water from the first half. Lifting it out for two frames makes
    // its next move down a fresh entry.
    player->transform().SetPosition({0, 10, 0});
    StepFrames(2);
    // The crate falls in first: the screen stays clear.
    crate->transform().SetPosition({5, 0, 0});
    StepFrames(3);
    // Exact equality works because the crate is kinematic: only a respawn could have moved it.
    EXPECT_EQ(crate->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_NEAR(group->alpha(), 0.f, 1e-3);
    // The player: dark at once and at the respawn point, dark for a second
    // of real time even with the game stopped, then clear within another.
    player->transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(player->transform().position(), glm::vec3(100, 0, 100));
    EXPECT_NEAR(group->alpha(), 1.f, 1e-3);
    eng->Time().SetTimeScale(0.f);
    // With the time scale at zero, 0.8 s falls within the one second of darkness. The next 1.3 s
    // bring the total to 2.1 s, past the second of darkness and the second of clearing. A fade
    // counted in game time would stay dark here.
    StepSeconds(0.8);
    EXPECT_NEAR(group->alpha(), 1.f, 1e-3);
    StepSeconds(1.3);
    EXPECT_NEAR(group->alpha(), 0.f, 1e-3);
    eng->Time().SetTimeScale(1.f);
}

TEST_F(SmallWorldPartsTest, TheHelicopterCirclesAboveThePlayerFallsAndExplodes) {
    eng->Objects().BeginBuild();
    GameObject* player = eng->CreateObject("Player");
    player->transform().SetPosition({100, 0, 100});
    auto* gm = eng->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Player = player;
    GameObject* heli = eng->CreateObject("Heli");
    heli->transform().SetPosition({100, 50, 70});
    auto* ai = heli->AddComponent<HelicopterAI>();
    eng->Objects().EndBuild();
    // The helicopter starts 50 m up and 30 m from the player, so height is held from the beginning
    // and ten seconds leave it time to settle into its circle.
    StepSeconds(10.0);
    glm::vec3 p = heli->transform().position();
    float dx = p.x - 100.f, dz = p.z - 100.f;
    EXPECT_NEAR(p.y, 50.f, 0.5f);
    // Lagging behind an orbit point 30 m out turning at 20 rad/s: well inside it.
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 30.f);
    // The angle grows by 20 a second, giving 200 after ten seconds, and is not wrapped back after
    // a full turn.
    EXPECT_NEAR(ai->angle, 200.f, 0.5f);

    glm::quat before = heli->transform().rotation();
    ai->DestroyHelicopter();
    StepSeconds(1.0);
    // Ten metres in the first second is a steady fall speed: free fall at 9.81 m/s² would cover
    // about 4.9 m. The rotation must stay frozen meanwhile.
    EXPECT_NEAR(heli->transform().position().y, p.y - 10.f, 0.5f);
    EXPECT_EQ(heli->transform().rotation(), before);

    ai->TriggerExplosion();  // no explosion template: destroyed all the same
    // The object is gone after this frame, so neither heli nor ai may be used below.
    StepFrames(1);
    EXPECT_EQ(eng->Objects().Find("Heli"), nullptr);
}

TEST_F(SmallWorldPartsTest, AShotLeavesTheFirePointAlongItsForwardAtTwentyMetresASecond) {
    GameObject* heli = eng->CreateObject("Heli");
    auto* ai = heli->AddComponent<HelicopterAI>();
    GameObject* muzzle = eng->CreateObject("FirePoint", heli);
    muzzle->transform().SetPosition({3, 40, -2});
    muzzle->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    ai->firePoint = muzzle;
    ai->bulletPrefab = engine::Template("Bullet", [](GameObject& made) {
        made.AddComponent<physics::SphereCollider>(0.05f);
        // Without gravity the flight stays level, which lets the y and z speeds be checked against
        // zero.
        made.AddComponent<physics::Rigidbody>()->SetUseGravity(false);
    });
    ai->Shoot();
    GameObject* bullet = eng->Objects().Find("Bullet");
    ASSERT_NE(bullet, nullptr);
    // Read before any frame is stepped, so the speed must have been set by Shoot itself.
    glm::vec3 v = bullet->GetComponent<physics::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 20.f, 1e-3);
    EXPECT_NEAR(v.y, 0.f, 1e-3);
    EXPECT_NEAR(v.z, 0.f, 1e-3);
    StepSeconds(0.5);
    // From x = 3, half a second at 20 m/s ends at 3 + 10 = 13.
    EXPECT_NEAR(bullet->transform().position().x, 13.f, 0.5f);
    EXPECT_NEAR(bullet->transform().position().z, -2.f, 1e-3);

    // A bullet with no body of its own is only placed.
    ai->bulletPrefab = engine::Template("Shell", [](GameObject&) {});
    ai->Shoot();
    ASSERT_NE(eng->Objects().Find("Shell"), nullptr);
    EXPECT_EQ(eng->Objects().Find("Shell")->transform().position(), glm::vec3(3, 40, -2));
}

TEST_F(SmallWorldPartsTest, TheMinimapCameraStaysAboveThePlayerKeepingItsRotation) {
    GameObject* player = eng->CreateObject("Player");
    GameObject* cam = eng->CreateObject("MiniMap");
    cam->transform().SetEulerAngles({90, 0, 0});
    auto* minimap = cam->AddComponent<MiniMapCamera>();
    minimap->player = player;
    player->transform().SetPosition({12, 1, -4});
    StepFrames(1);
    // The camera keeps 50 m above the player's own height: 1 + 50 = 51. Equality after a single
    // frame rules out a smoothed approach.
    EXPECT_EQ(cam->transform().position(), glm::vec3(12, 51, -4));
    // Only the pitch is compared, since at 90 degrees yaw and roll turn about the same axis and
    // cannot be told apart.
    EXPECT_NEAR(cam->transform().eulerAngles().x, 90.f, 1e-3);
}

TEST_F(SmallWorldPartsTest, TheColliderToolGivesEachRendererAMeshColliderOnceAndGoes) {
    auto mesh = std::make_shared<media::Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 2};
    GameObject* model = eng->CreateObject("Model");
    for (const char* part : {"Body", "Roof"}) {
        eng->CreateObject(part, model)->AddComponent<media::MeshRenderer>()->mesh = mesh;
    }
    auto* tool = model->AddComponent<GenerateCollider>();
    tool->Generate_Collider();
    // The tool's removal shows after a frame; the pointer in tool is dead from here on.
    StepFrames(1);
    EXPECT_NE(eng->Objects().Find("Body")->GetComponent<physics::MeshCollider>(), nullptr);
    EXPECT_NE(eng->Objects().Find("Roof")->GetComponent<physics::MeshCollider>(), nullptr);
    EXPECT_EQ(model->GetComponent<GenerateCollider>(), nullptr);

    // Run again on a model whose first renderer has one: nothing changes and
    // the tool stays.
    auto* again = model->AddComponent<GenerateCollider>();
    again->Generate_Collider();
    StepFrames(1);
    EXPECT_EQ(model->GetComponent<GenerateCollider>(), again);
    // Counting the colliders catches a second one, which a plain check for null would miss.
    EXPECT_EQ(eng->Objects().Find("Body")->GetComponents<physics::MeshCollider>().size(), 1u);

    // Possible because the refused run left the tool in place. Removal clears both parts and then
    // takes the tool away too.
    again->Remove_Colliders();
    StepFrames(1);
    EXPECT_EQ(eng->Objects().Find("Body")->GetComponent<physics::MeshCollider>(), nullptr);
    EXPECT_EQ(eng->Objects().Find("Roof")->GetComponent<physics::MeshCollider>(), nullptr);
    EXPECT_EQ(model->GetComponent<GenerateCollider>(), nullptr);
}
