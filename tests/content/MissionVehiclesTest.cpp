// The missions' stunt bike and sports car as the player meets them: real
// vehicles that he gets on or into, whose getting in drives the mission, and
// that stay with their mission when wrecked.

#include <string>

#include <gtest/gtest.h>

#include "content/Assets.h"
#include "content/CityData.h"
#include "content/CityScene.h"
#include "content/Missions.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/RemoteValues.h"
#include "game/world/DriveVehicle.h"
#include "game/world/PoliceManager.h"
#include "game/world/VehicleCrew.h"
#include "platform/media/Animator.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/Health.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/MissionFixture.h"

using engine::GameObject;

namespace {

// These numbers go to GameData::SetCurrentActivity through Play. The tests rely on 1 bringing out
// the StuntBike and 2 the SportsCar.
constexpr int kRampRider = 1;
constexpr int kHotWheels = 2;

class MissionVehiclesTest : public MissionTest {
  protected:
    // The scene is put together between BeginBuild and EndBuild, and the two frames after it run
    // before a test body starts. The player is made before the GameManager because the manager is
    // given a pointer to it.
    MissionVehiclesTest() {
        const content::CityValues& values = content::DefaultCity()->values;
        eng->Objects().BeginBuild();
        GameObject* ground = eng->CreateObject("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. Being 1300 wide around
        // 600, it reaches from -50 to 1250 in x and z, which takes in the bike's place at (330, 0,
        // 596.5).
        ground->transform().SetPosition({600, -0.5f, 600});
        ground->AddComponent<physics::BoxCollider>(glm::vec3(1300, 1, 1300));
        content::BuildCityPools(*eng);
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        police->alertThreshold = {100, 100, 100, 100, 100};
        player = eng->CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(values.Layer("Player"));
        auto* collider = player->AddComponent<physics::CapsuleCollider>(0.35f, 1.8f);
        // Half of the 1.8 height, so the capsule's foot sits at the player's origin and a position
        // set on the player is where he stands.
        collider->SetCenter({0, 0.9f, 0});
        auto* body = player->AddComponent<physics::Rigidbody>();
        body->SetFreezeRotation(true);
        // A kinematic body is not moved by gravity or contacts, so the player stays where GetIn
        // puts him until the game code moves him.
        body->SetKinematic(true);
        player->AddComponent<media::Animator>();
        auto* drive = player->AddComponent<DriveVehicle>();
        // DriveVehicle works on the player's own body and collider, while the two cameras live on
        // objects of their own.
        drive->characterComponents.myRigidbody = body;
        drive->characterComponents.myCollider = collider;
        drive->characterComponents.CharacterCamera =
            eng->CreateObject("OnFootCam")->AddComponent<media::VirtualCamera>();
        drive->characterComponents.VehicleCamera =
            eng->CreateObject("VehicleCam")->AddComponent<media::VirtualCamera>();
        eng->CreateObject("GameManager")->AddComponent<GameManager>()->Player = player;
        content::BuildMissionsFrom(*eng, nullptr, content::AssetPath("missions.json"));
        eng->Objects().EndBuild();
        StepFrames(2);
    }

    // Offered, accepted and under way, as the HUD runs it.
    void Play(int index) {
        // The activity and the ask time have to be in place before InIt, which starts the wait for
        // the offer.
        GameData::SetCurrentActivity(index);
        RemoteValues::MissionAskTime = 1.f;
        ActivityManager::Instance()->InIt();
        // The offer has up to 5 simulated seconds to appear. If it doesn't, the fatal assertion
        // leaves Play before AcceptMission; such assertions need a function returning void.
        ASSERT_TRUE(StepUntil([this] { return Shown("AskMissionPanel"); }, 5.0));
        hud->AcceptMission();
        hud->ContinueFromObjectivePanel();
        StepFrames(2);
    }

    // Looks the name up afresh on each call and may give null, so callers assert on the result
    // before using it.
    GameObject* Vehicle(const char* name) { return eng->Objects().Find(name); }

    // Beside its door, the vehicle key pressed as a tap arrives, then the
    // chain's time to the seat.
    void GetIn(GameObject* vehicle) {
        auto* crew = vehicle->GetComponent<VehicleCrew>();
        // The position is taken from the crew's own trigger, so the same steps serve the bike and
        // the car wherever their missions place them.
        player->transform().SetPosition(crew->handleTrigger->transform().position());
        StepFrames(3);
        auto* keys = &eng->Service<packages::VirtualKeys>();
        // The key is changed from a posted task and not directly, with one frame between press and
        // release. The lambda copies the pointer to the engine's key service, so it doesn't depend
        // on this function's locals when it runs.
        eng->Scheduler().Post([keys] { keys->SetKey("F", true); });
        StepFrames(1);
        eng->Scheduler().Post([keys] { keys->SetKey("F", false); });
        StepSeconds(2.0);
    }
    // False for a missing object as well as an inactive one. A test that expects false first and
    // true later therefore also shows that the object exists in the end.
    bool Active(const char* name) {
        GameObject* o = eng->Objects().Find(name);
        return o && o->activeInHierarchy();
    }
    std::string Instruction() const { return hud->instructions.InstructionText->text(); }

    PoliceManager* police = nullptr;
    GameObject* player = nullptr;
};

TEST_F(MissionVehiclesTest, GettingOnTheStuntBikeStartsTheCourse) {
    Play(kRampRider);
    GameObject* bike = Vehicle("StuntBike");
    ASSERT_NE(bike, nullptr) << "the stunt bike comes out with its mission";
    // Accepting the mission alone must not open the course. The same two checks are turned round
    // after GetIn, which pins the start to getting on.
    EXPECT_FALSE(Active("CheckPoint0"));
    EXPECT_FALSE(Shown("CheckPointScreen"));
    GetIn(bike);
    EXPECT_EQ(bike->GetComponent<packages::AIVehicle>()->status(),
              packages::AIVehicle::kPlayerDriving);
    EXPECT_TRUE(player->transform().IsChildOf(*bike));
    EXPECT_TRUE(Active("CheckPoint0"));
    EXPECT_TRUE(Shown("CheckPointScreen"));
    EXPECT_EQ(Instruction(), "Jump the ramp, then ride the course.");
}

TEST_F(MissionVehiclesTest, TheCarTheftIsDoneByGettingIntoTheSportsCar) {
    Play(kHotWheels);
    GameObject* car = Vehicle("SportsCar");
    ASSERT_NE(car, nullptr) << "the sports car comes out with its mission";
    EXPECT_FALSE(Active("TheftGarage"));
    // Checked before GetIn because the log keeps its lines; a cutscene started by the mission's
    // acceptance would otherwise satisfy the later check too.
    EXPECT_FALSE(Logged("Cutscene \"Getaway\" started"));
    GetIn(car);
    EXPECT_EQ(car->GetComponent<packages::AIVehicle>()->status(),
              packages::AIVehicle::kPlayerDriving);
    EXPECT_TRUE(Logged("Cutscene \"Getaway\" started"));
    EXPECT_TRUE(Active("TheftGarage"));
    EXPECT_EQ(Instruction(), "Bring the car to the garage.");
}

// A mission's vehicle wrecked with no one on it leaves its wreck but is not
// given to the pools: it stays with its mission, which brings it back.
TEST_F(MissionVehiclesTest, AWreckedMissionVehicleStaysWithItsMission) {
    // The bike comes last on purpose of the checks below the loop, which read the fail panel that
    // its loss brings up.
    const struct {
        int mission;
        const char* vehicle;
        const char* wreck;
    } cases[] = {{kHotWheels, "SportsCar", "DestroyedCar"},
                 {kRampRider, "StuntBike", "DestroyedBike"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        Play(c.mission);
        GameObject* vehicle = Vehicle(c.vehicle);
        ASSERT_NE(vehicle, nullptr);
        // Parent and place are noted before the damage, since the checks afterwards compare
        // against the vehicle as it stood unhurt.
        GameObject* parent = vehicle->transform().parent();
        const glm::vec3 at = vehicle->transform().position();
        // Hits of 260 repeat until the vehicle is dead, so no maximum health is assumed here.
        auto* health = vehicle->GetComponent<packages::Health>();
        while (!health->isDead()) health->Damage(260.f);
        StepFrames(1);
        EXPECT_FALSE(vehicle->activeSelf());
        EXPECT_EQ(vehicle->transform().parent(), parent);
        EXPECT_FALSE(vehicle->transform().IsChildOf(PoolManager::Instance->gameObject()));
        bool wreckThere = false;
        // Wrecks are looked for among the pool manager's children. One counts if it is active, has
        // the right name and lies within 0.5 of a point 1 above the vehicle: for a bike at (330,
        // 0, 596.5) that is (330, 1, 596.5).
        for (GameObject* o : PoolManager::Instance->transform().children()) {
            if (o->activeSelf() && o->name() == c.wreck &&
                glm::distance(o->transform().position(), at + glm::vec3(0, 1, 0)) < 0.5f) {
                wreckThere = true;
            }
        }
        EXPECT_TRUE(wreckThere);
    }
    // The bike's loss fails its mission; the next attempt has it back, whole
    // and on its place.
    EXPECT_TRUE(Shown("MissionFailPanel"));
    EXPECT_EQ(hud->missionPanels.FailReasonText->text(), "Bike Destroyed");
    // Closing the panel is enough to bring the same mission's offer back; neither
    // SetCurrentActivity nor InIt is called again.
    hud->OffFailPanel();
    ASSERT_TRUE(StepUntil([this] { return Shown("AskMissionPanel"); }, 5.0));
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    StepFrames(2);
    GameObject* bike = Vehicle("StuntBike");
    ASSERT_NE(bike, nullptr);
    auto* health = bike->GetComponent<packages::Health>();
    EXPECT_FLOAT_EQ(health->currentHealth(), health->maxHealth());
    EXPECT_NEAR(glm::distance(bike->transform().position(), glm::vec3(330, 0, 596.5f)), 0.f, 0.5f);
}

}  // namespace
