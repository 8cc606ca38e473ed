/*
 * Checks how scenes load, replace one another and stack, using three registered scenes that hold
 * one marked root object apiece. LoadSceneNow takes effect within the call, while the other loads
 * of a registered scene show their result only after frames are stepped. The tests judge the
 * outcome by the active scene name, the list of loaded scenes and which objects can still be
 * found.
 */
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;

namespace {

struct Marker : Component {};

class SceneLoadTest : public EngineTest {
  protected:
    SceneLoadTest() {
        for (const char* name : {"A", "B", "Extra"}) {
            // The builder keeps its own copy of the name and makes the root from it, so "A" yields
            // "ARoot".
            eng->Scenes().RegisterScene(name, [n = std::string(name)](Engine& e) {
                e.CreateObject(n + "Root")->AddComponent<Marker>();
            });
        }
    }
};

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndHoldsActivation) {
    eng->Scenes().LoadSceneNow("A");
    auto op = eng->Scenes().LoadSceneAsync("B");
    op->SetAllowSceneActivation(false);
    StepSeconds(0.25);
    // A quarter of a second gives about half of 0.9, the value at which progress stops while
    // activation is held back.
    EXPECT_NEAR(op->progress(), 0.45, 0.03);
    StepSeconds(2);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(eng->Scenes().activeSceneName(), "A");
    op->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "B");
    EXPECT_EQ(eng->Objects().Find("ARoot"), nullptr);
    EXPECT_NE(eng->Objects().Find("BRoot"), nullptr);
}

TEST_F(SceneLoadTest, AdditiveKeepsActiveSceneAndKeptObjectsSurviveSingleLoads) {
    eng->Scenes().LoadSceneNow("A");
    GameObject* keeper = eng->CreateObject("Keeper");
    eng->Objects().KeepAcrossLoads(keeper);
    std::vector<std::string> loaded;
    // Subscribed after A has loaded, so the list starts with Extra.
    eng->Scenes().sceneLoaded.Subscribe(
        [&](const std::string& n, LoadMode) { loaded.push_back(n); });
    auto op = eng->Scenes().LoadSceneAsync("Extra", LoadMode::Additive);
    StepUntil([&] { return op->isDone(); }, 2);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "A");
    EXPECT_EQ(eng->Scenes().loadedSceneNames(), (std::vector<std::string>{"A", "Extra"}));
    eng->Scenes().LoadScene("B");
    EXPECT_EQ(eng->Scenes().activeSceneName(), "A");  // single loads activate next frame
    StepFrames(1);
    EXPECT_EQ(eng->Scenes().loadedSceneNames(), (std::vector<std::string>{"B"}));
    EXPECT_NE(eng->Objects().Find("Keeper"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Extra", "B"}));
}

TEST_F(SceneLoadTest, SingletonOfUnloadedSceneReadsNone) {
    eng->Scenes().LoadSceneNow("A");
    Ref<Marker> first(eng->Objects().FindFirst<Marker>());
    ASSERT_TRUE(first);
    // B brings a Marker of its own, so the reference has to read as empty rather than pass to the
    // new one.
    eng->Scenes().LoadSceneNow("B");
    EXPECT_FALSE(first);
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorNotACrash) {
    auto op = eng->Scenes().LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(log.ContainsSubstring("Nowhere"));
}

}  // namespace
