// What the game's parts tell their managers through the scene's signals: of
// two managers of a kind only the registered one (the first to wake) acts, as
// a call through the kind's Instance() reached only it; once it is gone the
// other one does; and a raiser that logged a missing manager still does.
#include <functional>
#include <string>
#include <vector>

#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/ShipmentShutDown.h"
#include "game/missions/TimeCountDownManager.h"
#include "game/missions/TimelineEvents.h"
#include "game/missions/TimelineManager.h"
#include "game/world/DestroyGameObject.h"
#include "game/world/PoliceManager.h"
#include "game/world/TrafficInteractionManager.h"
#include "game/world/TrafficVehicleInteraction.h"
#include "platform/engine/Engine.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;

// Searches the whole history and not just the latest outcome, and needs both texts to match
// exactly. An object without an ActivityManager gives false, so it counts as not having acted.
bool History(GameObject& o, const std::string& result, const std::string& reason) {
    auto* missions = o.GetComponent<ActivityManager>();
    if (!missions) return false;
    for (const auto& outcome : missions->history()) {
        if (outcome.result == result && outcome.reason == reason) return true;
    }
    return false;
}

GameObject* AddMissions(engine::Engine& e, const std::string& name) {
    GameObject* o = e.CreateObject(name);
    o->AddComponent<ActivityManager>();
    return o;
}

GameObject* AddPolice(engine::Engine& e, const std::string& name) {
    GameObject* o = e.CreateObject(name);
    // The alert of 5 used in these tests stays far below this threshold of 100, and Alerted looks
    // for the plain sum.
    o->AddComponent<PoliceManager>()->alertThreshold = {100.f};
    return o;
}

bool Alerted(GameObject& o) {
    auto* police = o.GetComponent<PoliceManager>();
    // Exactly one alert of 5 must have arrived: none leaves another value and two would make 10.
    // The comparison is exact because 5 has no rounding error as a float.
    return police && police->alertAccumulated == 5.f;
}

// A manager of the kind under `name`, what the game's own call raises, and
// whether a manager acted on it.
struct Told {
    const char* name;
    std::function<GameObject*(engine::Engine&, const std::string&)> add;
    std::function<void(engine::Engine&)> raise;
    std::function<bool(GameObject&)> acted;
};

const std::vector<Told>& Cases() {
    // Built on the first call and kept until the program ends. Being local to the function, the
    // list is ready even though the suite below asks for it while static objects are still being
    // set up.
    static const std::vector<Told> cases{
        {"Accepted", AddMissions,
         [](engine::Engine& e) {
             auto* mission = e.CreateObject("Mission")->AddComponent<Activity>();
             mission->LevelName = "Van Chase";
             mission->gameObject().SetActive(true);
         },
         [](GameObject& o) { return History(o, "accepted", ""); }},
        {"TimeUp", AddMissions,
         [](engine::Engine& e) {
             // The one-second countdown runs out within the raise itself, which steps 1.5 s.
             e.CreateObject("Countdown")->AddComponent<TimeCountDownManager>()->StartAITimer(1);
             e.StepSeconds(1.5);
         },
         [](GameObject& o) { return History(o, "failed", "OUT OF TIME"); }},
        {"VanLost", AddMissions,
         [](engine::Engine& e) {
             e.CreateObject("Van")->AddComponent<ShipmentShutDown>()->MissionFailed();
         },
         [](GameObject& o) { return History(o, "failed", "You Lost The Van"); }},
        {"RunEnded",
         [](engine::Engine& e, const std::string& name) {
             GameObject* o = e.CreateObject(name);
             // Both managers start with a running 30 s countdown, far longer than the few frames
             // the test steps, so a stopped one was stopped by the signal and did not run out.
             o->AddComponent<TimeCountDownManager>()->StartAITimer(30);
             return o;
         },
         [](engine::Engine& e) {
             // Here the raiser is itself a mission manager, while the objects under test are the
             // countdowns. It is the only ActivityManager in this case.
             e.CreateObject("Missions")
                 ->AddComponent<ActivityManager>()
                 ->CurrentActivityFailed("Busted", 2, true);
         },
         [](GameObject& o) {
             auto* countdown = o.GetComponent<TimeCountDownManager>();
             // A missing component must not pass for a stopped countdown, hence the test for null
             // first.
             return countdown && !countdown->isRunning;
         }},
        {"Playing",
         [](engine::Engine& e, const std::string& name) {
             GameObject* o = e.CreateObject(name);
             GameObject* bars = e.CreateObject(name + "Bars");
             // The bars start hidden, so finding them active later shows that this manager
             // reacted. Each manager has its own bars, which keeps the two apart.
             bars->SetActive(false);
             o->AddComponent<QZ::TimelineManager>()->CinematicBars = bars;
             return o;
         },
         [](engine::Engine& e) { e.CreateObject("Cutscene")->AddComponent<TimelineEvents>(); },
         [](GameObject& o) {
             auto* manager = o.GetComponent<QZ::TimelineManager>();
             return manager && manager->CinematicBars && manager->CinematicBars->activeSelf();
         }},
        {"PlayerEntered",
         [](engine::Engine& e, const std::string& name) {
             GameObject* o = e.CreateObject(name);
             GameObject* button = e.CreateObject(name + "Button");
             // Starts hidden for the same reason as the bars: the visible button is the sign that
             // its manager acted.
             button->SetActive(false);
             o->AddComponent<TrafficInteractionManager>()->GetInOutButton = button;
             return o;
         },
         [](engine::Engine& e) {
             GameObject* player = e.CreateObject("Player");
             player->SetTag("Player");
             // Calls the trigger handler directly with the tagged player, so the case needs no
             // colliders or physics step.
             e.CreateObject("Car")->AddComponent<TrafficVehicleInteraction>()->OnTriggerEnter(
                 *player);
         },
         [](GameObject& o) {
             auto* swaps = o.GetComponent<TrafficInteractionManager>();
             return swaps && swaps->GetInOutButton && swaps->GetInOutButton->activeSelf();
         }},
        {"CrimeSeen", AddPolice,
         [](engine::Engine& e) {
             e.CreateObject("Walker")->AddComponent<DestroyGameObject>()->IncreasePoliceAlert(5);
         },
         Alerted},
    };
    return cases;
}

class ManagerSignalsTest : public EngineTest, public ::testing::WithParamInterface<Told> {
  protected:
    ManagerSignalsTest() {
        eng->Objects().BeginBuild();
        // The order matters: the first one built is the first to wake and so becomes the
        // registered manager. Swapping these two lines would turn the expectations round.
        first = GetParam().add(*eng, "First");
        second = GetParam().add(*eng, "Second");
        eng->Objects().EndBuild();
        // Lets both managers start before a test raises anything.
        StepFrames(1);
    }

    // Plain pointers that do not notice destruction: once a test has destroyed the first object,
    // it must not read this one again.
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_P(ManagerSignalsTest, OnlyTheRegisteredManagerActs) {
    // Guards against a false pass, as a manager that already looks as if it had acted would
    // satisfy the check after the raise. ASSERT stops the test before that.
    ASSERT_FALSE(GetParam().acted(*first)) << "the first manager acted before the raise";
    GetParam().raise(*eng);
    StepFrames(1);
    EXPECT_TRUE(GetParam().acted(*first));
    EXPECT_FALSE(GetParam().acted(*second));
}

TEST_P(ManagerSignalsTest, TheOtherManagerActsOnceTheFirstIsGone) {
    eng->Objects().Destroy(first);
    // The frame completes the destruction, so the raise finds only the second manager.
    StepFrames(1);
    GetParam().raise(*eng);
    StepFrames(1);
    EXPECT_TRUE(GetParam().acted(*second));
}

// The name becomes part of the test's name, so each case needs a different one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Raised, ManagerSignalsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class NoManagerSignalsTest : public EngineTest {};

// Without a manager the raisers log that nobody took it; once managers are
// there the same calls are taken and nothing more is logged.
TEST_F(NoManagerSignalsTest, TheRaisersLogOnlyWhileNoManagerTakesIt) {
    // These texts depend on the calls below: the 5 is the alert passed in and Cop is the object's
    // name, so a change to either has to be made in both places.
    const std::vector<std::string> lines{"ShipmentShutDown: no mission manager to fail",
                                         "DestroyGameObject: no police manager for an alert of 5",
                                         "DestroyGameObject: no police manager to take back Cop"};
    auto* cop = eng->CreateObject("Cop")->AddComponent<DestroyGameObject>();
    auto* van = eng->CreateObject("Van")->AddComponent<ShipmentShutDown>();
    auto raise = [&] {
        van->MissionFailed();
        cop->IncreasePoliceAlert(5);
        cop->ReturnPoliceUnit(false);
        StepSeconds(0.5);
    };
    raise();
    // Each line appears once per raise that nobody took, which makes this the baseline for the
    // second round.
    for (const std::string& line : lines) EXPECT_EQ(LoggedCount(line), 1) << line;

    GameObject* police = AddPolice(*eng, "Police");
    GameObject* missions = AddMissions(*eng, "Missions");
    StepFrames(1);
    raise();
    // The count covers the whole test, so a total that is still 1 means that the second round
    // logged none of these lines.
    for (const std::string& line : lines) EXPECT_EQ(LoggedCount(line), 1) << line;
    // The sum is 5 and not 10: the alert raised before this manager existed was dropped, not kept
    // for later delivery.
    EXPECT_TRUE(Alerted(*police));
    EXPECT_TRUE(History(*missions, "failed", "You Lost The Van"));
}

}  // namespace
