#include "platform/engine/SceneInstance.h"

#include <string>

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

    bool claimed = false;

  protected:
    void OnCreate() override { claimed = engine::ClaimInstance(instance, this); }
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
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr);

    GameObject* later = eng->CreateObject("later");
    Unregistered* made = later->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), made);
    EXPECT_EQ(Unregistered::instance.get(), made) << "the look-up caches what it found";
}

TEST_F(SceneInstanceTest, NoEngineMeansNone) {
    eng.reset();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), nullptr);
}

TEST_F(SceneInstanceTest, TwoExistTheFirstToWakeServes) {
    Manager* first = AddManager("first");
    Manager* second = AddManager("second");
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

    Unregistered* a = eng->CreateObject("a")->AddComponent<Unregistered>();
    eng->CreateObject("b")->AddComponent<Unregistered>();
    EXPECT_EQ(engine::FindInstance(Unregistered::instance), a);
}

TEST_F(SceneInstanceTest, CachedOneIsAnsweredEvenOnceSwitchedOff) {
    Unregistered* a = eng->CreateObject("a")->AddComponent<Unregistered>();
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

}  // namespace
