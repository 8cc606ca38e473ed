/*
 * Pins down the order in which the engine calls a component's hooks, and what lookups and
 * references see while objects are switched off or destroyed. Recorder components append "id.hook"
 * to one shared log, a test drives the engine by direct calls and by stepping frames, and the log
 * is then compared as a whole, so an extra, missing or misplaced call fails. Creation and enabling
 * happen within the call that causes them, whereas start, frame and destruction wait for a frame
 * to be stepped. The fixture empties the log before each test.
 */
#include <string>
#include <vector>

#include "support/EngineTest.h"

using engine::Component;
using engine::GameObject;

namespace {

// Global rather than a member of the recorder, so that entries outlive the components that wrote
// them and destroy calls can still be checked.
std::vector<std::string> g_events;

// Logs each hook it receives, but only the first frame, so expected lists don't grow with the
// number of frames stepped; `frames` holds the full count.
class Recorder : public Component {
  public:
    explicit Recorder(std::string id, bool switchOffOnCreate = false)
        : id_(std::move(id)), switchOff_(switchOffOnCreate) {}
    int frames = 0;

  protected:
    void OnCreate() override {
        g_events.push_back(id_ + ".create");
        // Switches the object off from inside its own creation, before the enable call that would
        // normally follow.
        if (switchOff_) gameObject().SetActive(false);
    }
    void OnEnable() override { g_events.push_back(id_ + ".enable"); }
    void OnStart() override { g_events.push_back(id_ + ".start"); }
    void OnFrame() override {
        // The old value is compared and the count then raised: the first call sees 0 and logs,
        // later ones only count.
        if (frames++ == 0) g_events.push_back(id_ + ".frame");
    }
    void OnDisable() override { g_events.push_back(id_ + ".disable"); }
    void OnDestroy() override { g_events.push_back(id_ + ".destroy"); }

  private:
    std::string id_;
    bool switchOff_;
};

class LifecycleTest : public EngineTest {
  protected:
    LifecycleTest() { g_events.clear(); }
    using Events = std::vector<std::string>;
};

TEST_F(LifecycleTest, ActiveObjectRunsCreateEnableThenStartBeforeFirstFrame) {
    GameObject* go = eng->CreateObject("a");
    go->AddComponent<Recorder>("a");
    // Both calls have already come by the time AddComponent returns, with no frame stepped.
    EXPECT_EQ(g_events, (Events{"a.create", "a.enable"}));
    StepFrames(1);
    EXPECT_EQ(g_events, (Events{"a.create", "a.enable", "a.start", "a.frame"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationToFirstActivation) {
    GameObject* go = eng->CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    StepFrames(3);
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (Events{"a.create", "a.enable"}));
    // Off and on again before any frame adds a disable and an enable, but no second create. Start
    // is still owed and comes with the first frame.
    go->SetActive(false);
    go->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(g_events,
              (Events{"a.create", "a.enable", "a.disable", "a.enable", "a.start", "a.frame"}));
}

TEST_F(LifecycleTest, SwitchingOwnObjectOffDuringCreationSkipsEnable) {
    GameObject* go = eng->CreateObject("a");
    go->AddComponent<Recorder>("a", true);
    StepFrames(2);
    // No disable is logged either, since the component was never enabled.
    EXPECT_EQ(g_events, (Events{"a.create"}));
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(LifecycleTest, BuildScopeWiresBeforeAnyoneWakes) {
    // Until EndBuild, added components get no calls, so a tree can be completed first. They then
    // wake parent first, with a's create and enable both done before b's create.
    eng->Objects().BeginBuild();
    GameObject* a = eng->CreateObject("a");
    a->AddComponent<Recorder>("a");
    GameObject* b = eng->CreateObject("b", a);
    b->AddComponent<Recorder>("b");
    EXPECT_TRUE(g_events.empty());
    eng->Objects().EndBuild();
    EXPECT_EQ(g_events, (Events{"a.create", "a.enable", "b.create", "b.enable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsReadNone) {
    GameObject* parent = eng->CreateObject("p");
    auto* rec = parent->AddComponent<Recorder>("p");
    GameObject* child = eng->CreateObject("c", parent);
    child->AddComponent<Recorder>("c");
    engine::Ref<GameObject> childRef(child);
    engine::Ref<Recorder> recRef(rec);
    StepFrames(1);
    // Drops the create, enable, start and frame entries, leaving only the teardown to compare.
    g_events.clear();
    eng->Objects().Destroy(parent);
    EXPECT_TRUE(recRef);  // still there until the frame ends
    // Lookups by name stop finding the object at once, although references to it still hold until
    // the frame ends.
    EXPECT_EQ(eng->Objects().Find("p"), nullptr);
    StepFrames(1);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(childRef);
    // Destroying the parent takes the child along. Both are disabled before either is destroyed,
    // parent first in each pass.
    EXPECT_EQ(g_events, (Events{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
}

TEST_F(LifecycleTest, NeverCreatedComponentGetsNoDestroyCall) {
    GameObject* go = eng->CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    eng->Objects().Destroy(go);
    StepFrames(1);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrames) {
    GameObject* go = eng->CreateObject("a");
    auto* rec = go->AddComponent<Recorder>("a");
    // Comes before the first frame, so start is held back too: it is logged only after the
    // component is enabled again.
    rec->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(rec->frames, 0);
    rec->SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(rec->frames, 2);
    EXPECT_EQ(g_events,
              (Events{"a.create", "a.enable", "a.disable", "a.enable", "a.start", "a.frame"}));
}

TEST_F(LifecycleTest, LookUpsFindOnlyActiveObjects) {
    GameObject* root = eng->CreateObject("root");
    GameObject* child = eng->CreateObject("child", root);
    auto* rec = child->AddComponent<Recorder>("c");
    child->SetTag("Player");
    EXPECT_EQ(eng->Objects().FindFirst<Recorder>(), rec);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
    EXPECT_EQ(child->GetComponentInParent<Recorder>(), rec);
    EXPECT_EQ(eng->Objects().FindWithTag("Player"), child);
    EXPECT_EQ(root->transform().Find("child"), child);
    // The child's own switch is untouched, yet lookups skip it because its parent is off. Passing
    // true to GetComponentInChildren includes such inactive objects.
    root->SetActive(false);
    EXPECT_EQ(eng->Objects().FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(eng->Objects().Find("child"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
}

TEST_F(LifecycleTest, TemplatesMakeFreshTreesAtAPose) {
    // The builder runs anew for each Instantiate, so both cars get their own recorder and wheel.
    engine::Template tpl("Car", [](GameObject& root) {
        root.AddComponent<Recorder>("car");
        root.engine().CreateObject("Wheel", &root);
    });
    GameObject* parent = eng->CreateObject("pool");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* a = eng->Objects().Instantiate(tpl, {1, 2, 3},
                                               engine::Transform::FromEuler({0, 90, 0}), parent);
    GameObject* b = eng->Objects().Instantiate(tpl);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().parent(), parent);
    EXPECT_NEAR(a->transform().position().x, 1, 1e-4);
    // The pose given to Instantiate is in world space: with the parent at x = 10, a world x of 1
    // is a local x of 1 - 10 = -9.
    EXPECT_NEAR(a->transform().localPosition().x, -9, 1e-4);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NE(a->transform().Find("Wheel"), nullptr);
    EXPECT_EQ(g_events, (Events{"car.create", "car.enable", "car.create", "car.enable"}));
}

TEST_F(LifecycleTest, EulerYawIsReportedInZeroTo360) {
    GameObject* go = eng->CreateObject("a");
    go->transform().SetEulerAngles({0, -90, 0});
    // -90 and 270 are the same turn; the angle is read back as -90 + 360 = 270.
    EXPECT_NEAR(go->transform().eulerAngles().y, 270, 1e-3);
    EXPECT_NEAR(go->transform().forward().x, -1, 1e-4);
}

TEST_F(LifecycleTest, FocusAndLowMemoryReachLiveComponents) {
    struct Listener : Component {
        std::vector<std::string> seen;
        void OnFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnLowMemory() override { seen.push_back("low"); }
    };
    auto* l = eng->CreateObject("l")->AddComponent<Listener>();
    // No frame is stepped in this test: the three notices must arrive within the calls that raise
    // them, in that order.
    eng->SetPause(true);
    eng->SetFocus(false);
    eng->RaiseLowMemory();
    EXPECT_EQ(l->seen, (Events{"pause", "blur", "low"}));
    EXPECT_FALSE(eng->app().focused());
}

TEST_F(LifecycleTest, ComponentDestroyedThenItsSceneReplacedInTheSameFrame) {
    eng->Scenes().RegisterScene(
        "A", [](engine::Engine& e) { e.CreateObject("a")->AddComponent<Recorder>("a"); });
    eng->Scenes().RegisterScene("B", [](engine::Engine&) {});
    eng->Scenes().LoadSceneNow("A");
    StepFrames(1);
    g_events.clear();
    // The component is now waiting for the end of the frame, but the scene change destroys its
    // object first. The pending entry must not be acted on again, so exactly one disable and one
    // destroy are expected.
    eng->Objects().Destroy(eng->Objects().Find("a")->GetComponent<Recorder>());
    eng->Scenes().LoadSceneNow("B");  // frees the object before the frame's end
    StepFrames(2);
    EXPECT_EQ(g_events, (Events{"a.disable", "a.destroy"}));
    EXPECT_EQ(eng->Objects().objectCount(), 0u);
}

TEST_F(LifecycleTest, DestructionThatDestroysAndCreatesMoreEndsInTheSameFrame) {
    struct Chain : Component {
        GameObject* next = nullptr;
        void OnDestroy() override {
            g_events.push_back(gameObject().name() + ".destroy");
            // Destroys another object while destruction is already under way, so the pass must
            // also pick up what is added as it runs.
            if (next) gameObject().engine().Objects().Destroy(next);
            gameObject().engine().CreateObject("spawned-by-" + gameObject().name());
        }
    };
    GameObject* a = eng->CreateObject("a");
    GameObject* b = eng->CreateObject("b");
    GameObject* c = eng->CreateObject("c", b);
    // a's destruction takes b, and b takes its child c. b has no component and logs nothing, so
    // only a and c appear in the log, and the two objects they spawn are all that remain.
    a->AddComponent<Chain>()->next = b;
    c->AddComponent<Chain>();
    StepFrames(1);
    eng->Objects().Destroy(a);
    StepFrames(1);
    EXPECT_EQ(g_events, (Events{"a.destroy", "c.destroy"}));
    EXPECT_EQ(eng->Objects().Find("b"), nullptr);
    EXPECT_NE(eng->Objects().Find("spawned-by-a"), nullptr);
    EXPECT_NE(eng->Objects().Find("spawned-by-c"), nullptr);
    EXPECT_EQ(eng->Objects().objectCount(), 2u);
}

}  // namespace
