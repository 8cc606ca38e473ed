/*
 * Checks scene loading against three small registered scenes: progress and held activation,
 * additive and single loads, and an unknown name. The scenes hold one named root each, so finding
 * a root by name shows which scene's objects are alive. Asynchronous loads advance only as the
 * test steps time, while LoadSceneNow finishes within the call.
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
            // The name is copied into the builder, which runs later when the scene loads; scene
            // "A" then gets an object called "ARoot".
            eng->RegisterScene(name, [n = std::string(name)](Engine& e) {
                e.CreateObject(n + "Root")->AddComponent<Marker>();
            });
        }
    }
};

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndHoldsActivation) {
    eng->LoadSceneNow("A");
    auto op = eng->LoadSceneAsync("B");
    op->SetAllowSceneActivation(false);
    StepSeconds(0.25);
    // Reaching 0.45 in a quarter second means 0.9 after about half a second, so the two seconds
    // below are more than enough to reach the cap.
    EXPECT_NEAR(op->progress(), 0.45, 0.03);
    StepSeconds(2);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(eng->activeSceneName(), "A");
    op->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(eng->activeSceneName(), "B");
    EXPECT_EQ(eng->Find("ARoot"), nullptr);
    EXPECT_NE(eng->Find("BRoot"), nullptr);
}

TEST_F(SceneLoadTest, AdditiveKeepsActiveSceneAndKeptObjectsSurviveSingleLoads) {
    eng->LoadSceneNow("A");
    GameObject* keeper = eng->CreateObject("Keeper");
    eng->KeepAcrossLoads(keeper);
    std::vector<std::string> loaded;
    // Subscribed after "A" was loaded, so the list starts with "Extra".
    eng->sceneLoaded.Subscribe([&](const std::string& n, LoadMode) { loaded.push_back(n); });
    auto op = eng->LoadSceneAsync("Extra", LoadMode::Additive);
    StepUntil([&] { return op->isDone(); }, 2);
    EXPECT_EQ(eng->activeSceneName(), "A");
    EXPECT_EQ(eng->loadedSceneNames(), (std::vector<std::string>{"A", "Extra"}));
    eng->LoadScene("B");
    EXPECT_EQ(eng->activeSceneName(), "A");  // single loads activate next frame
    StepFrames(1);
    EXPECT_EQ(eng->loadedSceneNames(), (std::vector<std::string>{"B"}));
    EXPECT_NE(eng->Find("Keeper"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Extra", "B"}));
}

TEST_F(SceneLoadTest, SingletonOfUnloadedSceneReadsNone) {
    eng->LoadSceneNow("A");
    Ref<Marker> first(eng->FindFirst<Marker>());
    ASSERT_TRUE(first);
    eng->LoadSceneNow("B");
    // Scene "B" has a Marker of its own, but the reference is tied to the destroyed one and does
    // not move over. No frame is needed for it to read empty.
    EXPECT_FALSE(first);
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorNotACrash) {
    auto op = eng->LoadSceneAsync("Nowhere");
    // A failed load still returns an operation, already done, so code that waits on it does not
    // hang.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(log.ContainsSubstring("Nowhere"));
}

}  // namespace
