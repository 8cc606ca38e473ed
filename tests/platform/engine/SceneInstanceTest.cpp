#include "platform/engine/SceneInstance.h"

#include <string>
#include <vector>

#include "support/EngineTest.h"

using engine::Component;
using engine::GameObject;

namespace {

// A manager shaped like the game's and the SDK's: the first one to wake
// registers, its own destruction unregisters it, and Instance() falls back
// to a search of the loaded scenes.
class Manager : public Component {
  public:
    static Manager* Instance() { return engine::FindInstance(instance); }
    static inline engine::Ref<Manager> instance;

    // Keeps the answer from ClaimInstance so that a test can see which manager won the
    // registration.
    bool claimed = false;

  protected:
    void OnCreate() override { claimed = engine::ClaimInstance(instance, this); }
    // Runs for a manager that lost the claim too, so the release must check that the reference
    // really points at this one.
    void OnDestroy() override { engine::ReleaseInstance(instance, this); }
};

// A kind that never registers itself: only the look-up fills its cache.
class Unregistered : public Component {
  public:
    static inline engine::Ref<Unregistered> instance;
};

class SceneInstanceTest : public EngineTest {
  protected:
    SceneInstanceTest() {
        Manager::instance.reset();
        Unregistered::instance.reset();
    }

    Manager* AddManager(const std::string& name) {
        return eng->CreateObject(name)->AddComponent<Manager>();
    }
};

TEST_F(SceneInstanceTest, NoneExistsReadsAsNoneUntilOneIsMade) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    // Finding nothing must not be remembered as a final answer: the same look-up succeeds below
    // once a component exists.
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr);

    GameObject* later = eng->CreateObject("later");
    Unregistered* made = later->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), made);
    EXPECT_EQ(Unregistered::instance.get(), made) << "the look-up caches what it found";
}

TEST_F(SceneInstanceTest, NoEngineMeansNone) {
    // Destroying the engine first makes the look-up run with no scenes to search.
    eng.reset();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr);
}

TEST_F(SceneInstanceTest, TwoExistTheFirstToWakeServes) {
    Manager* first = AddManager("first");
    Manager* second = AddManager("second");
    // No frame has been stepped, so OnCreate and its claim run inside AddComponent.
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(Manager::Instance(), first);
    StepFrames(2);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(SceneInstanceTest, SearchFindsTheFirstActiveOneInTheScenes) {
    GameObject* off = eng->CreateObject("off");
    off->SetActive(false);
    off->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr)
        << "an inactive object is not found";

    // The inactive object is older than both of these, yet the search passes over it and takes the
    // first active one made.
    Unregistered* a = eng->CreateObject("a")->AddComponent<Unregistered>();
    eng->CreateObject("b")->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), a);
}

TEST_F(SceneInstanceTest, CachedOneIsAnsweredEvenOnceSwitchedOff) {
    Unregistered* a = eng->CreateObject("a")->AddComponent<Unregistered>();
    // A second active candidate is needed here: a fresh search would return it, so getting the
    // first one back proves that the cache was used.
    eng->CreateObject("b")->AddComponent<Unregistered>();
    ASSERT_EQ(engine::FindInstance(Unregistered::instance), a);
    a->gameObject().SetActive(false);
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), a);
}

TEST_F(SceneInstanceTest, DestroyedThenRecreatedServesTheNewOne) {
    Manager* first = AddManager("first");
    ASSERT_EQ(Manager::Instance(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::instance) << "the destroyed one unregistered itself";

    Manager* again = AddManager("again");
    EXPECT_TRUE(again->claimed) << "with the old one gone the new one registers";
    EXPECT_EQ(Manager::Instance(), again);
}

TEST_F(SceneInstanceTest, DestroyedRegisteredOneHandsOverToTheSurvivor) {
    Manager* first = AddManager("first");
    Manager* second = AddManager("second");
    ASSERT_EQ(Manager::Instance(), first);
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_EQ(Manager::Instance(), second);
    EXPECT_EQ(Manager::instance.get(), second);
}

TEST_F(SceneInstanceTest, DestroyedUnregisteredKindIsFoundAgainAfterward) {
    Unregistered* a = eng->CreateObject("a")->AddComponent<Unregistered>();
    ASSERT_EQ(engine::FindInstance(Unregistered::instance), a);
    eng->Objects().Destroy(&a->gameObject());
    StepFrames(1);
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr)
        << "a stale cache reads as none";
    Unregistered* b = eng->CreateObject("b")->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), b);
}

TEST_F(SceneInstanceTest, ReleaseLeavesAnotherRegisteredOneAlone) {
    Manager* first = AddManager("first");
    Manager* second = AddManager("second");
    engine::ReleaseInstance(Manager::instance, second);
    EXPECT_EQ(Manager::instance.get(), first);
    eng->Objects().Destroy(&second->gameObject());
    StepFrames(1);
    EXPECT_EQ(Manager::Instance(), first);
}

// A held instance answers what the look-up answers at every turn of the
// registered one's life: none yet, registered, handed over to a survivor,
// gone, and a new one.
TEST_F(SceneInstanceTest, HeldInstanceAnswersWhatTheLookUpAnswers) {
    const engine::HeldInstance<Manager> held;
    EXPECT_EQ(held.get(), nullptr);
    Manager* first = AddManager("first");
    EXPECT_EQ(held.get(), first);
    Manager* second = AddManager("second");
    EXPECT_EQ(held.get(), first) << "a later one does not take over while the first lives";
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_EQ(held.get(), second);
    EXPECT_EQ(held.get(), Manager::Instance());
    eng->Objects().Destroy(&second->gameObject());
    StepFrames(1);
    EXPECT_EQ(held.get(), nullptr);
    Manager* third = AddManager("third");
    EXPECT_EQ(held.get(), third);
    EXPECT_EQ(held.get(), Manager::Instance());
}

// What a component beside the registered manager holds of it, asked as their
// object is destroyed: once the manager has let its registration go, the
// held handle answers the successor the look-up reaches, not the one on its
// way out.
class Holder : public Component {
  public:
    struct Seen {
        Manager* held = nullptr;
        Manager* lookUp = nullptr;
    };
    engine::HeldInstance<Manager> held;
    Seen* atDestroy = nullptr;  // outlives the holder

  protected:
    void OnDestroy() override {
        if (!atDestroy) return;
        atDestroy->held = held.get();
        atDestroy->lookUp = Manager::Instance();
    }
};

TEST_F(SceneInstanceTest, HeldInstanceLetsGoOfOneOnItsWayOut) {
    Manager* first = AddManager("first");
    auto* holder = first->gameObject().AddComponent<Holder>();
    Manager* second = AddManager("second");
    ASSERT_EQ(holder->held.get(), first);
    Holder::Seen seen;
    holder->atDestroy = &seen;
    eng->Objects().Destroy(&first->gameObject());
    StepFrames(1);
    EXPECT_EQ(seen.lookUp, second);
    EXPECT_EQ(seen.held, second);
}

// A manager kept among the engine's services, found like the SDK's.
struct Counted {
    int count = 0;
    static Counted* Instance();
};
struct CountedHome : engine::EngineService {
    explicit CountedHome(engine::Engine&) {}
    Counted counted;
};
Counted* Counted::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->Service<CountedHome>().counted : nullptr;
}

// The held service is always the current engine's: a newer engine's while it
// lives, the older one's again after, none without an engine, and a fresh
// engine's after the old one is gone (never the freed one's, which the
// sanitizers would catch on the count below).
TEST_F(SceneInstanceTest, HeldServiceIsTheCurrentEnginesOne) {
    const engine::HeldService<Counted> held;
    Counted* first = held.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Counted::Instance());
    first->count = 1;
    {
        engine::Engine newer;
        EXPECT_EQ(held.get(), Counted::Instance());
        EXPECT_NE(held.get(), first);
        EXPECT_EQ(held.get()->count, 0);
    }
    EXPECT_EQ(held.get(), first);
    for (int run = 0; run < 3; ++run) {
        eng.reset();
        EXPECT_EQ(held.get(), nullptr);
        eng = std::make_unique<engine::Engine>();
        ASSERT_EQ(held.get(), Counted::Instance());
        EXPECT_EQ(held.get()->count, 0) << "a fresh engine's service, run " << run;
        held.get()->count = 1;
    }
}

// A signal of the scene, and a kind of manager that answers it only while it
// is the registered one, as the game's managers do.
struct Call {
    std::string what;
};

class Answerer : public Component {
  public:
    static inline engine::Ref<Answerer> instance;
    static inline std::vector<std::string>* heard = nullptr;

  protected:
    void OnCreate() override {
        engine::ClaimInstance(instance, this);
        engine::ConnectWhileRegistered<Call>(instance, *this, [this](const Call& c) {
            heard->push_back(gameObject().name() + " " + c.what);
        });
    }
    void OnDestroy() override { engine::ReleaseInstance(instance, this); }
};

TEST_F(SceneInstanceTest, OnlyTheRegisteredOneAnswersASignalInTheOrderOfConnecting) {
    std::vector<std::string> heard;
    Answerer::instance.reset();
    Answerer::heard = &heard;
    auto& signals = eng->Service<engine::Signals>();
    signals.Connect<Call>([&](const Call& c) { heard.push_back("before " + c.what); });
    GameObject* first = eng->CreateObject("first");
    first->AddComponent<Answerer>();
    eng->CreateObject("second")->AddComponent<Answerer>();
    signals.Connect<Call>([&](const Call& c) { heard.push_back("after " + c.what); });

    EXPECT_EQ(signals.Emit(Call{"one"}), 4u) << "every listener hears, one answers";
    EXPECT_EQ(heard, (std::vector<std::string>{"before one", "first one", "after one"}));

    // Its successor answers once it is gone; its own listener goes with it.
    heard.clear();
    eng->Objects().Destroy(first);
    StepFrames(1);
    signals.Emit(Call{"two"});
    EXPECT_EQ(heard, (std::vector<std::string>{"before two", "second two", "after two"}));
    Answerer::heard = nullptr;
}

}  // namespace
