/*
 * Tests the parts that missions are put together from, one by one: trigger zones and the action
 * button, delayed and one-time events, the checkpoint course, the mission resets and the cash
 * pickup. Trigger handlers are called directly with a tagged object, so no physics is needed. The
 * parts speak to each other through scene events, to which the tests add counters, and through the
 * shared HUD, whose panels and texts they read. CashPickUpTest adds a PoolManager, because a
 * pickup taken without an ad goes back to its pool.
 */
#include "game/BGMusicManager.h"
#include "game/PoolManager.h"
#include "game/missions/BikeStuntMission.h"
#include "game/missions/ButtonAssignEvent.h"
#include "game/missions/CarTheftChallenge.h"
#include "game/missions/CashPickUp.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/DelayTriggerEvents.h"
#include "game/missions/OneTimeEventTrigger.h"
#include "game/missions/PoliceEscapeMission.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/missions/TriggerEvents.h"
#include "platform/media/PathFollower.h"
#include "platform/packages/Health.h"
#include "platform/ui/Image.h"
#include "support/MissionFixture.h"

namespace {

class BuildingBlocksTest : public MissionTest {
  protected:
    // The player carries the tag that zones and pickups react to; the pedestrian has another tag
    // and serves as the counter-check.
    BuildingBlocksTest() {
        player = eng->CreateObject("Player");
        player->SetTag("Player");
        stranger = eng->CreateObject("Pedestrian");
        stranger->SetTag("NPC");
        // The zones set their icon on the Image beside the button, so the button needs one before
        // any zone is entered.
        hud->screen.ActionButton->gameObject().AddComponent<ui::Image>();
        StepFrames(1);
    }
    // A derived destructor runs before those of its bases, so the engine and its objects go while
    // the members of MissionTest still exist.
    ~BuildingBlocksTest() override { eng.reset(); }

    // Both components sit on one object: entering through TriggerEvents is what makes
    // ButtonAssignEvent claim the button. The counter is captured by reference and must outlive
    // the last click.
    engine::GameObject* Zone(const char* name, const char* sprite, int& presses) {
        engine::GameObject* zone = eng->CreateObject(name);
        zone->AddComponent<TriggerEvents>();
        auto* assign = zone->AddComponent<ButtonAssignEvent>();
        assign->BtnImage = sprite;
        assign->Button_OnClick.Add([&presses] { ++presses; });
        return zone;
    }

    // Plain pointers; the objects belong to the engine and are gone once it is reset.
    engine::GameObject* player = nullptr;
    engine::GameObject* stranger = nullptr;
};

TEST_F(BuildingBlocksTest, TriggerZonesCountOnlyTheirTags) {
    auto* zone = eng->CreateObject("Zone")->AddComponent<TriggerEvents>();
    int enters = 0, exits = 0;
    zone->OnTrigger_Enter.Add([&] { ++enters; });
    zone->OnTrigger_Exit.Add([&] { ++exits; });
    // The pedestrian's tag is not in the default list, so neither event fires, while the player's
    // tag is.
    zone->OnTriggerEnter(*stranger);
    zone->OnTriggerExit(*stranger);
    EXPECT_EQ(enters + exits, 0);
    zone->OnTriggerEnter(*player);
    zone->OnTriggerExit(*player);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // An empty list lets nobody through; it does not mean that all tags are welcome.
    zone->Tags.clear();
    zone->OnTriggerEnter(*player);
    EXPECT_EQ(enters, 1);
}

TEST_F(BuildingBlocksTest, TheZoneEnteredLastOwnsTheActionButton) {
    int first = 0, second = 0;
    engine::GameObject* a = Zone("Garage", "icon_garage", first);
    engine::GameObject* b = Zone("Van", "icon_van", second);
    ui::Button* button = hud->screen.ActionButton.get();
    a->GetComponent<TriggerEvents>()->OnTriggerEnter(*player);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(button->GetComponent<ui::Image>()->sprite(), "icon_garage");
    // The player has not left the first zone. The second takes over icon and action, so the click
    // must reach the van alone, and it hides the button as well.
    b->GetComponent<TriggerEvents>()->OnTriggerEnter(*player);
    EXPECT_EQ(button->GetComponent<ui::Image>()->sprite(), "icon_van");
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(button->gameObject().activeSelf());
    // Leaving any zone with a button hides it.
    a->GetComponent<TriggerEvents>()->OnTriggerEnter(*player);
    a->GetComponent<TriggerEvents>()->OnTriggerExit(*player);
    EXPECT_FALSE(button->gameObject().activeSelf());
}

TEST_F(BuildingBlocksTest, DelayedEventsWaitOnTheirOwnClock) {
    struct Case {
        bool unscaled;
        double realSeconds;  // at time scale 1e-5
    };
    for (const Case c : {Case{false, 2.0 / 1e-5}, Case{true, 2.0}}) {
        SCOPED_TRACE(c.unscaled);
        auto* delay = eng->CreateObject("Delay")->AddComponent<DelayTriggerEvents>();
        delay->IsUnscaled = c.unscaled;
        int fired = 0;
        delay->Delay_Event.Add([&] { ++fired; });
        StepFrames(1);
        // The game is all but frozen. An unscaled wait must still run in real time, while a scaled
        // one hardly moves.
        eng->Time().SetTimeScale(1e-5f);
        delay->TriggerEvent(2.f);
        delay->TriggerEvent(2.f);  // its own wait; the first is not cancelled
        if (c.unscaled) {
            // 1.95 and then 0.1 more real seconds bracket the delay of 2, with the game still at
            // 1e-5.
            StepSeconds(1.95);
            EXPECT_EQ(fired, 0);
            StepSeconds(0.1);
        } else {
            // Two game seconds at this scale would take 2 / 1e-5 = 200,000 real seconds, so the
            // scale goes back to 1 before the wait is measured.
            eng->Time().SetTimeScale(1.f);
            StepSeconds(1.95);
            EXPECT_EQ(fired, 0);
            StepSeconds(0.1);
        }
        // Both calls were made in the same frame and end together, so each must have fired once.
        EXPECT_EQ(fired, 2);
        eng->Time().SetTimeScale(1.f);
    }
}

TEST_F(BuildingBlocksTest, AOneTimeEventFiresOnceThenIsGone) {
    engine::GameObject* o = eng->CreateObject("Once");
    // Held as a Ref because the component removes itself after firing; a raw pointer would dangle
    // by the second call.
    engine::Ref<OneTimeEventTrigger> once = o->AddComponent<OneTimeEventTrigger>();
    int fired = 0;
    once->OnAction.Add([&] { ++fired; });
    StepFrames(1);
    engine::SceneEvent sceneCall;
    // The scene event outlives the component, so its listener checks the Ref before each use.
    sceneCall.Add([once] {
        if (once) once->PerformAction();
    });
    sceneCall.Invoke();
    // Lets the removal finish, after which the next two calls find the Ref empty.
    StepFrames(1);
    sceneCall.Invoke();
    sceneCall.Invoke();
    EXPECT_EQ(fired, 1);
    // The component alone is removed; its object is still there to be asked.
    EXPECT_EQ(o->GetComponent<OneTimeEventTrigger>(), nullptr);
}

TEST_F(BuildingBlocksTest, ACheckpointCourseShowsOnePointAtATimeAndCounts) {
    engine::GameObject* root = eng->CreateObject("Course");
    auto* course = root->AddComponent<CheckPoints>();
    for (int i = 0; i < 3; ++i) {
        course->Points.push_back(eng->CreateObject("Point" + std::to_string(i), root));
    }
    int finished = 0;
    std::string shownAtTheEnd;
    // The text is copied at the moment of the event, since the screen is closed afterwards. It
    // proves that the counter already reads 3/3 when the listeners run.
    course->LastPoint_Reached.Add([&] {
        ++finished;
        shownAtTheEnd = hud->checkPoints.CheckPointText->text();
    });
    StepFrames(1);
    course->StartCheckPoints();
    EXPECT_TRUE(Shown("CheckPointScreen"));
    EXPECT_EQ(hud->checkPoints.CheckPointText->text(), "0/3");
    // Writes one digit per point, 1 for on, so "010" means that only the second point is shown.
    auto on = [&] {
        std::string s;
        for (auto& p : course->Points) s += p->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(on(), "100");
    course->PointReached();
    EXPECT_EQ(on(), "010");
    EXPECT_EQ(hud->checkPoints.CheckPointText->text(), "1/3");
    course->PointReached();
    // The third point ends the course: all points are off, the event fires and the screen closes.
    course->PointReached();
    EXPECT_EQ(on(), "000");
    EXPECT_EQ(shownAtTheEnd, "3/3");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown("CheckPointScreen"));
    course->PointReached();  // late: nothing left, nothing breaks
    EXPECT_EQ(finished, 1);
    // The late call must not push the counter past the number of points, where it would index
    // beyond the list.
    EXPECT_EQ(course->Counter, 3);
}

TEST_F(BuildingBlocksTest, TheBikeCourseResetsTheBikeAndItsFirstGetOn) {
    engine::GameObject* root = eng->CreateObject("BikeStunt");
    auto* mission = root->AddComponent<BikeStuntMission>();
    auto* course = root->AddComponent<CheckPoints>();
    course->Points.push_back(eng->CreateObject("P0", root));
    auto* bike = eng->CreateObject("StuntBike")->AddComponent<packages::Health>();
    auto* place = eng->CreateObject("BikePos");
    place->transform().SetPosition({3, 0, 4});
    mission->Bike = bike;
    mission->BikePos = place;
    mission->CheckPoints = course;
    int getOns = 0;
    mission->GetOnBike.Add([&] { ++getOns; });
    StepFrames(1);
    // Switches the one point on, so that the reset has something to switch off.
    course->StartCheckPoints();
    // Damage and a far position give the reset two things to undo on the bike.
    bike->Damage(60.f);
    bike->transform().SetPosition({100, 0, 0});
    mission->GetOnbikeAction();
    // The second call is swallowed, since the event fires for the first get-on of a run.
    // ResetMission arms it again, and so the last call brings the count to 2.
    mission->GetOnbikeAction();
    EXPECT_EQ(getOns, 1);
    mission->ResetMission();
    EXPECT_FLOAT_EQ(bike->currentHealth(), bike->maxHealth());
    EXPECT_EQ(bike->transform().position(), glm::vec3(3, 0, 4));
    EXPECT_FALSE(course->Points[0]->activeSelf());
    mission->GetOnbikeAction();
    EXPECT_EQ(getOns, 2);
}

TEST_F(BuildingBlocksTest, TheTheftAndTheEscapePutCarAndGuardsBack) {
    engine::GameObject* root = eng->CreateObject("CarTheft");
    auto* theft = root->AddComponent<CarTheftChallenge>();
    theft->StartTrigger = eng->CreateObject("Start", root);
    theft->EndTrigger = eng->CreateObject("End", root);
    theft->SpecialCarPos = eng->CreateObject("CarPos");
    theft->SpecialCarPos->transform().SetPosition({50, 0, 50});
    theft->SpecialCar = eng->CreateObject("SportsCar");
    theft->SpecialCar->transform().SetPosition({0, 0, 0});
    theft->SpecialCar->transform().SetEulerAngles({0, 45, 0});
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* guard = eng->CreateObject("Guard" + std::to_string(i));
        guard->AddComponent<packages::Health>();
        engine::GameObject* post = eng->CreateObject("Post" + std::to_string(i));
        // Guards and posts are paired by index: guard 0 belongs at x 0 and guard 1 at x 10.
        post->transform().SetPosition({float(10 * i), 0, 5});
        theft->Enemies.push_back(guard);
        theft->EnemiesPositions.push_back(post);
    }
    StepFrames(1);
    // One guard is killed and the other moved away, so the start has to both revive and
    // reposition.
    theft->Enemies[0]->GetComponent<packages::Health>()->Damage(100.f);
    theft->Enemies[1]->transform().SetPosition({-70, 0, 0});
    // Besides the guards, the start switches both triggers off and hangs the car under its place,
    // with its position and its turn of 45 degrees cleared.
    theft->OnMissionStart();
    EXPECT_FALSE(theft->StartTrigger->activeSelf());
    EXPECT_FALSE(theft->EndTrigger->activeSelf());
    EXPECT_EQ(theft->SpecialCar->transform().parent(), theft->SpecialCarPos.get());
    EXPECT_EQ(theft->SpecialCar->transform().position(), glm::vec3(50, 0, 50));
    EXPECT_NEAR(theft->SpecialCar->transform().eulerAngles().y, 0.f, 1e-3);
    EXPECT_FALSE(theft->Enemies[0]->GetComponent<packages::Health>()->isDead());
    EXPECT_EQ(theft->Enemies[1]->transform().position(), glm::vec3(10, 0, 5));

    // The escape does the same for its police whenever it is switched on.
    engine::GameObject* escapeRoot = eng->CreateObject("PoliceEscape");
    // Switched off before the component is added, so the lists can be filled first. The later
    // SetActive(true) is the switch-on that does the work.
    escapeRoot->SetActive(false);
    auto* escape = escapeRoot->AddComponent<PoliceEscapeMission>();
    escape->Enemies = theft->Enemies;
    escape->EnemiesPositions = theft->EnemiesPositions;
    // Moved away once more; otherwise the place given by the theft would pass for the work of the
    // escape.
    theft->Enemies[1]->transform().SetPosition({-70, 0, 0});
    escapeRoot->SetActive(true);
    EXPECT_EQ(theft->Enemies[1]->transform().position(), glm::vec3(10, 0, 5));
}

TEST_F(BuildingBlocksTest, TheShipmentVanRestartsAtEightAndItsLossFailsTheMission) {
    // A running mission is needed, because the loss of the van is reported as the failure of the
    // current one.
    BuildMissions(1)->InIt();
    StepSeconds(30);
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    engine::GameObject* van = eng->CreateObject("Van");
    auto* cart = van->AddComponent<media::PathFollower>();
    // The path runs straight along z from 0, so the distance travelled can be read directly as the
    // van's z.
    cart->waypoints = {{0, 0, 0}, {0, 0, 100}};
    auto* health = van->AddComponent<packages::Health>();
    auto* shipment = eng->CreateObject("Shipment")->AddComponent<ShipmentShutDown>();
    shipment->cart = cart;
    shipment->VanHealth = health;
    StepFrames(1);
    // The van is damaged and 40 units along its path, so the reset has to heal it and take it back
    // to the start.
    health->Damage(70.f);
    cart->SetPosition(40.f);
    shipment->ResetMission();
    EXPECT_FLOAT_EQ(cart->position(), 0.f);
    EXPECT_FLOAT_EQ(cart->speed, 8.f);
    EXPECT_FLOAT_EQ(health->currentHealth(), health->maxHealth());
    // At speed 8 one second brings the van to z 8.
    StepSeconds(1.0);
    EXPECT_NEAR(van->transform().position().z, 8.f, 1e-3);
    // False stops the cart, so a further second leaves it at 8.
    shipment->SetCartSpeed(false);
    StepSeconds(1.0);
    EXPECT_NEAR(van->transform().position().z, 8.f, 1e-3);
    shipment->MissionFailed();
    // The loss is reported as out of time, the reason of code 0, while the panel gives the wording
    // for the player.
    EXPECT_TRUE(Logged(Progression("LevelFailed:Classic:0: OutOfTime")));
    EXPECT_EQ(hud->missionPanels.FailReasonText->text(), "You Lost The Van");
}

class CashPickUpTest : public BuildingBlocksTest {
  protected:
    // Builds the manager in a build bracket, so its entries are complete when it is created. Entry
    // k carries key k, as the manager finds entries by position. The initial size is left at its
    // default, which leaves the pickup queue empty, so the tests can count from 0.
    CashPickUpTest() {
        eng->Objects().BeginBuild();
        auto* poolRoot = eng->CreateObject("PoolManager");
        pools = poolRoot->AddComponent<PoolManager>();
        for (int k = 0; k <= 9; ++k) {
            PoolEntry entry;
            entry.poolKey = static_cast<PoolManager::PoolKey>(k);
            entry.templates.emplace_back("Pooled", [](engine::GameObject&) {});
            pools->poolEntries.push_back(std::move(entry));
        }
        eng->Objects().EndBuild();
        GameData::SetPlayerCoins(50);
        StepFrames(1);
    }
    // The pickup is made outside the pool, so it can enter the queue only by being returned.
    CashPickUp* Cash(bool withAd) {
        auto* cash = eng->CreateObject("Cash")->AddComponent<CashPickUp>();
        cash->WithAd = withAd;
        return cash;
    }
    std::size_t Pooled() { return pools->pools[PoolManager::PoolKey::CashPickUp].size(); }
    PoolManager* pools = nullptr;
};

TEST_F(CashPickUpTest, WithoutAnAdItPaysAtOnceAndGoesBackToItsPool) {
    CashPickUp* cash = Cash(false);
    // The pedestrian's tag does not pick anything up, so the coins stay at 50.
    cash->OnTriggerEnter(*stranger);
    EXPECT_EQ(GameData::PlayerCoins(), 50);
    cash->OnTriggerEnter(*player);
    // The pickup pays 20 here: 50 + 20 = 70.
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    EXPECT_FALSE(cash->gameObject().activeSelf());
    EXPECT_EQ(Pooled(), 1u);
    EXPECT_FALSE(Shown("GetCashAdPanel"));
}

TEST_F(CashPickUpTest, WithAnAdItOffersTheCashAndOnceTakenIsNeverSeenAgain) {
    CashPickUp* cash = Cash(true);
    cash->OnTriggerEnter(*player);
    EXPECT_TRUE(Shown("GetCashAdPanel"));
    // The offer all but freezes the game; taking or declining it must bring the scale back to 1.
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-5f);
    EXPECT_EQ(Pooled(), 0u);
    hud->GetCashwithAD();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->placement, Tallyra::Placeholders::Reward);
    EXPECT_EQ(LastAd()->sub, "FreeCash_RV");
    EXPECT_FALSE(LastAd()->failed);
    // The cash comes with the completed ad, and the panel closes then too.
    LastAd()->complete();
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    EXPECT_FALSE(Shown("GetCashAdPanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    // Switched off where it lay and kept out of the drops' pool: no later
    // drop is this pickup come back.
    EXPECT_FALSE(cash->gameObject().activeSelf());
    EXPECT_EQ(Pooled(), 0u);
    // The queue is empty, so each request makes a new instance, and none of them may be the pickup
    // already taken.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(pools->GetObjectFromPool(PoolManager::PoolKey::CashPickUp), &cash->gameObject());
    }
}

TEST_F(CashPickUpTest, DeclinedItAsksForAnInterstitialAndStaysWhereItIs) {
    CashPickUp* cash = Cash(true);
    cash->OnTriggerEnter(*player);
    // Declining pays nothing and asks for a different kind of ad, at the GamePlay placement.
    hud->AvoidGetCash();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->placement, Tallyra::Placeholders::GamePlay);
    EXPECT_EQ(LastAd()->sub, "Cancel_FreeCash_Inter");
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_TRUE(cash->gameObject().activeSelf());
    EXPECT_EQ(GameData::PlayerCoins(), 50);
    EXPECT_EQ(Pooled(), 0u);
    // The pickup is still switched on, so walking into it again repeats the offer.
    cash->OnTriggerEnter(*player);
    EXPECT_TRUE(Shown("GetCashAdPanel"));
}

}  // namespace
