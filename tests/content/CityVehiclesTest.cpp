// The city's own cars and bikes when one that the player is not driving is
// wrecked: a wreck where it stood, the alert raised, the vehicle gone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/CityData.h"
#include "content/CityGeometry.h"
#include "content/CityScene.h"
#include "content/CityVehicles.h"
#include "game/GameManager.h"
#include "game/PoolManager.h"
#include "game/world/CarComponents.h"
#include "game/world/PoliceManager.h"
#include "platform/packages/Health.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

using engine::GameObject;

// Gives each test a flat ground, the city's pools, a police manager and a player standing far off.
// A test adds a vehicle with Vehicle, destroys it with RamToNothing and looks for what remains
// with Wrecks.
class CityVehiclesTest : public EngineTest {
  protected:
    CityVehiclesTest() {
        values = content::DefaultCity()->values;
        eng->Objects().BeginBuild();
        GameObject* ground = eng->CreateObject("Ground");
        // The box is 1 m thick and centred half a metre down, so its top lies at y 0, the height
        // the vehicles are placed at.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<physics::BoxCollider>(glm::vec3(400, 1, 400));
        content::BuildCityPools(*eng);
        police = eng->CreateObject("Police")->AddComponent<PoliceManager>();
        // The wreck test below adds up 20 points at most, well short of these thresholds.
        police->alertThreshold = {100, 100, 100, 100, 100};
        GameObject* player = eng->CreateObject("Player");
        // The wreck and damage tests place their vehicles on the line z = 0, so the player is 100
        // m clear of them.
        player->transform().SetPosition({0, 0, -100});
        eng->CreateObject("GameManager")->AddComponent<GameManager>()->Player = player;
        eng->Objects().EndBuild();
        StepFrames(2);
    }

    // Driving on its own, its driver on the seat.
    GameObject* Vehicle(bool bike, const std::string& name, glm::vec3 at) {
        eng->Objects().BeginBuild();
        GameObject* v = bike
                            ? content::BuildBike(*eng, nullptr, name.c_str(), at, 0.f, values, true)
                            : content::BuildCar(*eng, nullptr, name.c_str(), at, 0.f, values, true);
        eng->Objects().EndBuild();
        StepFrames(2);
        return v;
    }
    // As ramming does it: blows until nothing is left.
    void RamToNothing(GameObject* vehicle) {
        // No frame passes between the blows, so the vehicle does not drive on while it is rammed.
        // The loop ends only if the blows lower its health.
        auto* health = vehicle->GetComponent<packages::Health>();
        while (!health->isDead()) health->Damage(260.f);
        StepFrames(1);
    }
    std::vector<GameObject*> Wrecks(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* o : PoolManager::Instance->transform().children()) {
            // Copies waiting in the pool are switched off, so being active is what tells a wreck
            // in the street from a spare one.
            if (o->activeSelf() && o->name() == name) out.push_back(o);
        }
        return out;
    }

    content::CityValues values;
    PoliceManager* police = nullptr;
};

TEST_F(CityVehiclesTest, AnAIVehicleRammedToNothingLeavesItsWreckRaisesTheAlertAndGoesBack) {
    const struct {
        bool bike;
        const char* wreck;
    } cases[] = {{false, "DestroyedCar"}, {true, "DestroyedBike"}};
    // Both run on across the cases: the car stands at x 30 and the bike at x 60, clear of the
    // first wreck.
    float alert = 0.f;
    float x = 0.f;
    for (const auto& c : cases) {
        GameObject* vehicle = Vehicle(c.bike, c.bike ? "Bike" : "Car", {x += 30.f, 0, 0});
        // Read after the frames Vehicle steps, since a vehicle driving on its own may have left
        // its starting point by then.
        glm::vec3 at = vehicle->transform().position();
        RamToNothing(vehicle);
        EXPECT_FALSE(vehicle->activeSelf()) << c.wreck;
        // The vehicle is switched off and hung under the pool manager, not destroyed, so its
        // pointer can still be read.
        EXPECT_EQ(vehicle->transform().parent(), &PoolManager::Instance->gameObject());
        std::vector<GameObject*> wrecks = Wrecks(c.wreck);
        ASSERT_EQ(wrecks.size(), 1u) << c.wreck;
        glm::vec3 w = wrecks[0]->transform().position();
        // The wreck appears 1 m above where the vehicle stood; a tolerance of 1 mm leaves no room
        // for drift.
        EXPECT_NEAR(glm::distance(w, at + glm::vec3(0, 1, 0)), 0.f, 1e-3) << c.wreck;
        EXPECT_NEAR(wrecks[0]->transform().eulerAngles().y, 0.f, 1e-3);
        // The total is not reset between cases: 10 after the car, 20 after the bike. The macro
        // evaluates its arguments once, so the addition is done once.
        EXPECT_FLOAT_EQ(police->alertAccumulated, alert += 10.f) << c.wreck;
    }
}

TEST_F(CityVehiclesTest, AWreckedCarNeverComesBackAsTheWreckOfALaterOne) {
    // More cars than the wrecks made in advance: every wreck is a wreck, and
    // every car stays gone.
    int cars = 2;
    // Two more than the pool holds: a pool of 5 would mean 7 cars, the last two wrecked with no
    // spare left.
    for (const content::CityPool& p : values.pools) {
        if (p.key == "DestroyedCar") cars += p.size;
    }
    std::vector<GameObject*> wrecked;
    for (int i = 0; i < cars; ++i) {
        GameObject* car =
            Vehicle(false, "Car" + std::to_string(i), {20.f * static_cast<float>(i), 0, 0});
        RamToNothing(car);
        wrecked.push_back(car);
    }
    // A wreck taken back for a later car would leave this count short.
    EXPECT_EQ(Wrecks("DestroyedCar").size(), static_cast<std::size_t>(cars));
    for (GameObject* car : wrecked) {
        EXPECT_FALSE(car->activeSelf()) << car->name();
        EXPECT_NE(car->GetComponent<CarComponents>(), nullptr);
    }
}

TEST_F(CityVehiclesTest, OnlyTheVehicleThePlayerDrivesDamagesWhatItHits) {
    const struct {
        int status;
        bool hurts;
    } cases[] = {{packages::AIVehicle::kAIDriving, false},
                 {packages::AIVehicle::kPlayerDriving, true}};
    float x = 0.f;
    for (const auto& c : cases) {
        GameObject* car = Vehicle(false, "Car", {x += 40.f, 0, 0});
        car->GetComponent<packages::AIVehicle>()->SetStatus(c.status);
        GameObject* walker = eng->CreateObject("Walker");
        walker->SetLayer(values.Layer("HumanAI"));
        // 8 m ahead of a car facing +z, with the centre at half the walker's height so that it
        // stands on the ground.
        walker->transform().SetPosition({x, 0.9f, 8});
        walker->AddComponent<physics::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.6f));
        walker->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        auto* health = walker->AddComponent<packages::Health>();
        // The reset refills health to the new maximum, so it has to come second for the walker to
        // start at 1000.
        health->SetMaxHealth(1000.f);
        health->ResetHealth();
        StepFrames(2);
        // Unslowed, 15 m/s for one second carries the car 15 m, well past the walker.
        car->GetComponent<physics::Rigidbody>()->SetVelocity({0, 0, 15});
        StepSeconds(1.0);
        EXPECT_EQ(health->currentHealth() < 1000.f, c.hurts) << c.status;
    }
}

// Each stunt ramp lies in the lane whose traffic climbs it. A car of that lane
// drives up and over it, one of the lane beside it drives past: neither stops
// in front of the wedge.
TEST_F(CityVehiclesTest, TrafficOnEitherSideOfARampDrivesOnPastIt) {
    const content::CityData* city = content::DefaultCity();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->ramps.empty());
    eng->Objects().BeginBuild();
    content::BuildCityGeometry(*eng, nullptr, *city);
    content::BuildCityLanes(*eng, *city);
    eng->Objects().EndBuild();
    const glm::vec3 ramp = city->ramps.front().center;
    // Heading 90 drives towards +x from 30 m west of the ramp, heading 270 towards -x from 30 m
    // east of it and 7 m to the side.
    const struct {
        const char* lane;
        float heading;
        float from;  // metres east of the ramp's centre
        float z;     // off the ramp's centre line
    } cases[] = {{"over the ramp", 90.f, -30.f, 0.f}, {"beside it", 270.f, 30.f, 7.f}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        GameObject* car =
            Vehicle(false, "Car" + std::to_string(n++), {ramp.x + c.from, 0.f, ramp.z + c.z});
        // Vehicle builds with heading 0, so the car is turned into its lane's direction here.
        car->transform().SetEulerAngles({0.f, c.heading, 0.f});
        StepSeconds(12.0);
        // Distance past the ramp's centre in the direction of travel, negative before it. Going
        // west, a car 20 m beyond gives -20 * -1 = 20. Both start at about -30, so passing 15
        // takes some 45 m in 12 s.
        const float travelled =
            (car->transform().position().x - ramp.x) * (c.from < 0 ? 1.f : -1.f);
        EXPECT_GT(travelled, 15.f) << "stopped at x " << car->transform().position().x;
        // Switched off so that it is not in the next car's way.
        car->SetActive(false);
    }
}
