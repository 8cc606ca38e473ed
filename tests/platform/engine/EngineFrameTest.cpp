#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;

namespace {

// Global so that components, hooks and routines can write to it without a link to the fixture. It
// outlives a single test, so the fixture's constructor empties it.
std::vector<std::string> g_trace;

// Puts one space between entries and none at either end: "t.fixed" and "|" give "t.fixed |", and
// an empty trace gives an empty string.
std::string Joined() {
    std::string out;
    for (const auto& e : g_trace) out += (out.empty() ? "" : " ") + e;
    return out;
}

// Records every callback of its own.
class Staged : public Component {
  public:
    explicit Staged(std::string id) : id_(std::move(id)) {}

  protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFixedStep() override { Note("fixed"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

  private:
    void Note(const char* what) { g_trace.push_back(id_ + "." + what); }
    std::string id_;
};

// Has work in the frame stage only.
class FrameOnly : public Component {
  protected:
    void OnFrame() override { g_trace.push_back("frameonly.frame"); }
};

// Does something to another component once, in one chosen stage.
class Actor : public Component {
  public:
    // Choose the stage before the frame is stepped; calls from the other two stages leave act
    // untouched.
    StageCallback stage = StageCallback::Frame;
    std::function<void()> act;

  protected:
    void OnFixedStep() override { Act(StageCallback::FixedStep); }
    void OnFrame() override { Act(StageCallback::Frame); }
    void OnAfterFrame() override { Act(StageCallback::AfterFrame); }

  private:
    void Act(StageCallback now) {
        if (now != stage || !act) return;
        // The action is moved to a local and the member cleared before the call, so it runs once
        // even if the stage comes round again. The explicit null is needed because a moved-from
        // std::function has an unspecified value.
        auto once = std::move(act);
        act = nullptr;
        once();
    }
};

class EngineFrameTest : public EngineTest {
  protected:
    EngineFrameTest() {
        g_trace.clear();
        eng->Time().SetFrameDelta(0.02);  // one fixed step in every frame
    }
};

// Suspends once, then records the text when the engine resumes it. The coroutine keeps the pointer
// and not a copy of the characters, so the text must outlive the wait; string literals do.
Routine Note(Wait::Kind kind, const char* what) {
    if (kind == Wait::Kind::EndOfFrame) {
        co_await EndOfFrame{};
    } else {
        co_await NextFrame{};
    }
    g_trace.push_back(what);
}

TEST_F(EngineFrameTest, OneFrameRunsItsStagesInOrder) {
    auto* every = eng->CreateObject("every")->AddComponent<Staged>("every");
    eng->CreateObject("frameonly")->AddComponent<FrameOnly>();
    auto* doomed = eng->CreateObject("doomed")->AddComponent<Staged>("doomed");
    StepFrames(1);

    eng->CreateObject("late")->AddComponent<Staged>("late");
    eng->AddStageHook(Stage::FixedStep, [] { g_trace.push_back("hook.fixed"); });
    eng->AddStageHook(Stage::Services, [] { g_trace.push_back("hook.services"); });
    eng->AddStageHook(Stage::Tweens, [] { g_trace.push_back("hook.tweens"); });
    eng->AddStageHook(Stage::EndOfFrame, [] { g_trace.push_back("hook.endofframe"); });
    eng->Scheduler().Post([] { g_trace.push_back("posted"); });
    every->StartRoutine(Note(Wait::Kind::EndOfFrame, "routine.endofframe"));
    every->StartRoutine(Note(Wait::Kind::NextFrame, "routine.nextframe"));
    every->Invoke("due", 0, [] { g_trace.push_back("invoke"); });
    eng->Objects().Destroy(doomed);
    g_trace.clear();
    StepFrames(1);

    EXPECT_EQ(Joined(),
              "late.start "
              "every.fixed late.fixed hook.fixed "
              "hook.services posted "
              "every.frame frameonly.frame late.frame "
              "routine.nextframe invoke "
              "hook.tweens "
              "every.after late.after "
              "routine.endofframe hook.endofframe "
              "doomed.disable doomed.destroy");
}

// A component with no override of a stage's callback is not in that stage.
class NoCallbacks : public Component {};
// The override is private here, and the component must still be listed for the stage.
class PrivateAfterFrame : public Component {
    void OnAfterFrame() override { g_trace.push_back("private.after"); }
};
// Declares nothing itself: the override it inherits from FrameOnly is enough to put it in the
// Frame list.
class InheritsFrame : public FrameOnly {};
class FinalNoCallbacks final : public Component {};
class HearsFocus : public Component {
  protected:
    void OnFocus(bool focused) override { g_trace.push_back(focused ? "focus" : "blur"); }
};

TEST_F(EngineFrameTest, StagesListOnlyTheComponentsWithWorkInThem) {
    GameObject* go = eng->CreateObject("go");
    go->AddComponent<NoCallbacks>();
    go->AddComponent<PrivateAfterFrame>();
    go->AddComponent<InheritsFrame>();
    go->AddComponent<FinalNoCallbacks>();  // final: listed everywhere, to be safe
    go->AddComponent<HearsFocus>();
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::FixedStep), 1u);
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::Frame), 2u);
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::AfterFrame), 2u);
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::Focus), 2u);
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::Pause), 1u);
    EXPECT_EQ(eng->Objects().StageSize(StageCallback::LowMemory), 1u);

    StepFrames(1);
    eng->SetFocus(false);
    // The first frame brings the launch's own focus, before the frame's work.
    EXPECT_EQ(Joined(), "focus frameonly.frame private.after blur");

    eng->Objects().Destroy(go);
    StepFrames(1);
    for (std::size_t k = 0; k < kStageCallbackCount; ++k) {
        EXPECT_EQ(eng->Objects().StageSize(static_cast<StageCallback>(k)), 0u) << k;
    }
}

// Add leaves the target alone and brings in a new object; the other actions are applied to the
// target or to its owner.
enum class Action { Enable, Disable, Add, DestroyComponent, DestroyObject };

struct StageCase {
    const char* name;
    StageCallback stage;
    Action action;
    bool targetFirst;  // the target was created before the actor
    // The target's callbacks in the frame of the action, then the next one.
    const char* expected;
};

class StageChangeTest : public EngineFrameTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageChangeTest, ChangeTakesEffectWhereTheFrameOrderSays) {
    const StageCase& c = GetParam();
    Actor* actor = nullptr;
    Staged* target = nullptr;
    auto makeActor = [&] { actor = eng->CreateObject("actor")->AddComponent<Actor>(); };
    auto makeTarget = [&] { target = eng->CreateObject("target")->AddComponent<Staged>("t"); };
    if (c.targetFirst) {
        makeTarget();
        makeActor();
    } else {
        makeActor();
        makeTarget();
    }
    StepFrames(1);
    if (c.action == Action::Enable) target->SetEnabled(false);

    actor->stage = c.stage;
    actor->act = [&, c] {
        switch (c.action) {
            case Action::Enable:
                target->SetEnabled(true);
                break;
            case Action::Disable:
                target->SetEnabled(false);
                break;
            case Action::Add:
                eng->CreateObject("new")->AddComponent<Staged>("n");
                break;
            case Action::DestroyComponent:
                eng->Objects().Destroy(target);
                break;
            case Action::DestroyObject:
                eng->Objects().Destroy(&target->gameObject());
                break;
        }
    };
    g_trace.clear();
    StepFrames(1);
    g_trace.push_back("|");
    StepFrames(1);
    EXPECT_EQ(Joined(), c.expected);
}

constexpr auto F = StageCallback::FixedStep;
constexpr auto U = StageCallback::Frame;
constexpr auto A = StageCallback::AfterFrame;
// Values for targetFirst, seen from the target: kBefore means that it was created first and is
// visited ahead of the actor.
constexpr bool kBefore = true;
constexpr bool kAfter = false;

INSTANTIATE_TEST_SUITE_P(
    EveryStage, StageChangeTest,
    ::testing::Values(
        // Enabled: visited in the rest of the stage if it comes later in it.
        StageCase{"FixedEnableLater", F, Action::Enable, kAfter,
                  "t.enable t.fixed t.frame t.after | t.fixed t.frame t.after"},
        StageCase{"FixedEnableEarlier", F, Action::Enable, kBefore,
                  "t.enable t.frame t.after | t.fixed t.frame t.after"},
        StageCase{"FrameEnableLater", U, Action::Enable, kAfter,
                  "t.enable t.frame t.after | t.fixed t.frame t.after"},
        StageCase{"FrameEnableEarlier", U, Action::Enable, kBefore,
                  "t.enable t.after | t.fixed t.frame t.after"},
        StageCase{"AfterFrameEnableLater", A, Action::Enable, kAfter,
                  "t.enable t.after | t.fixed t.frame t.after"},
        StageCase{"AfterFrameEnableEarlier", A, Action::Enable, kBefore,
                  "t.enable | t.fixed t.frame t.after"},
        // Disabled: no more callbacks from that moment.
        StageCase{"FixedDisableLater", F, Action::Disable, kAfter, "t.disable |"},
        StageCase{"FixedDisableEarlier", F, Action::Disable, kBefore, "t.fixed t.disable |"},
        StageCase{"FrameDisableLater", U, Action::Disable, kAfter, "t.fixed t.disable |"},
        StageCase{"FrameDisableEarlier", U, Action::Disable, kBefore,
                  "t.fixed t.frame t.disable |"},
        StageCase{"AfterFrameDisableLater", A, Action::Disable, kAfter,
                  "t.fixed t.frame t.disable |"},
        StageCase{"AfterFrameDisableEarlier", A, Action::Disable, kBefore,
                  "t.fixed t.frame t.after t.disable |"},
        // Added: created at once, started before its first frame, the next.
        StageCase{"FixedAdd", F, Action::Add, kBefore,
                  "t.fixed n.create n.enable t.frame t.after | "
                  "n.start t.fixed n.fixed t.frame n.frame t.after n.after"},
        StageCase{"FrameAdd", U, Action::Add, kBefore,
                  "t.fixed t.frame n.create n.enable t.after | "
                  "n.start t.fixed n.fixed t.frame n.frame t.after n.after"},
        StageCase{"AfterFrameAdd", A, Action::Add, kBefore,
                  "t.fixed t.frame t.after n.create n.enable | "
                  "n.start t.fixed n.fixed t.frame n.frame t.after n.after"},
        // A destroyed component is skipped at once and goes at the frame's end.
        StageCase{"FixedDestroyLater", F, Action::DestroyComponent, kAfter,
                  "t.disable t.destroy |"},
        StageCase{"FixedDestroyEarlier", F, Action::DestroyComponent, kBefore,
                  "t.fixed t.disable t.destroy |"},
        StageCase{"FrameDestroyLater", U, Action::DestroyComponent, kAfter,
                  "t.fixed t.disable t.destroy |"},
        StageCase{"FrameDestroyEarlier", U, Action::DestroyComponent, kBefore,
                  "t.fixed t.frame t.disable t.destroy |"},
        StageCase{"AfterFrameDestroyLater", A, Action::DestroyComponent, kAfter,
                  "t.fixed t.frame t.disable t.destroy |"},
        StageCase{"AfterFrameDestroyEarlier", A, Action::DestroyComponent, kBefore,
                  "t.fixed t.frame t.after t.disable t.destroy |"},
        // A destroyed object's components finish the frame, then go.
        StageCase{"FixedDestroyObject", F, Action::DestroyObject, kAfter,
                  "t.fixed t.frame t.after t.disable t.destroy |"},
        StageCase{"FrameDestroyObject", U, Action::DestroyObject, kBefore,
                  "t.fixed t.frame t.after t.disable t.destroy |"},
        StageCase{"AfterFrameDestroyObject", A, Action::DestroyObject, kAfter,
                  "t.fixed t.frame t.after t.disable t.destroy |"}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return info.param.name; });

// Counts its calls in every stage; makes no trace, so a crowd of them can be
// added without drowning one.
class Extra : public Component {
  public:
    // Shared by all instances and kept between tests, so a test has to reset it before counting.
    static inline int calls = 0;

  protected:
    void OnFixedStep() override { ++calls; }
    void OnFrame() override { ++calls; }
    void OnAfterFrame() override { ++calls; }
};

struct GrowCase {
    const char* name;
    StageCallback stage;
    const char* expected;  // the target's callbacks in the frame of the change, then the next
};

class GrowDuringStageTest : public EngineFrameTest,
                            public ::testing::WithParamInterface<GrowCase> {};

// A stage whose callback adds many components moves the stage lists while it
// walks them; what is switched off after that must still be skipped, and the
// newcomers wait for their start.
TEST_P(GrowDuringStageTest, ListThatMovesMidStageStillSkipsWhatWasSwitchedOff) {
    const GrowCase& c = GetParam();
    Extra::calls = 0;
    // The actor is created first, so the target's turn in the chosen stage is still ahead when the
    // action runs.
    auto* actor = eng->CreateObject("actor")->AddComponent<Actor>();
    auto* target = eng->CreateObject("target")->AddComponent<Staged>("t");
    StepFrames(1);

    constexpr int kCrowd = 300;
    actor->stage = c.stage;
    actor->act = [&] {
        for (int i = 0; i < kCrowd; ++i) eng->CreateObject("extra")->AddComponent<Extra>();
        // Has to follow the additions: the switch-off must be seen by a walk whose list has
        // already moved. In the FixedStep row this leaves t.disable with no t.fixed before it.
        target->SetEnabled(false);
    };
    g_trace.clear();
    StepFrames(1);
    // The newcomers have not started yet, so even the later stages of this frame pass them by.
    EXPECT_EQ(Extra::calls, 0);
    g_trace.push_back("|");
    // Switched on between the frames, which is why t.enable stands right after the bar.
    target->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Joined(), c.expected);
    // One frame with one fixed step calls each newcomer in three stages: 3 * 300 = 900.
    EXPECT_EQ(Extra::calls, 3 * kCrowd);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStage, GrowDuringStageTest,
    ::testing::Values(GrowCase{"FixedStep", F, "t.disable | t.enable t.fixed t.frame t.after"},
                      GrowCase{"Frame", U, "t.fixed t.disable | t.enable t.fixed t.frame t.after"},
                      GrowCase{"AfterFrame", A,
                               "t.fixed t.frame t.disable | t.enable t.fixed t.frame t.after"}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return info.param.name; });

// A notice sent from inside the same notice, whose handler grows the list:
// the outer pass must carry on over the moved list.
class Echo : public Component {
  public:
    static inline std::vector<std::string> heard;
    std::string id;
    // Makes the component answer the next blur once with a crowd and a nested focus notice.
    bool echoes = false;

  protected:
    void OnFocus(bool focused) override {
        heard.push_back(id + (focused ? ".focus" : ".blur"));
        // The nested notice has focused set, so it is recorded and goes no further, which ends the
        // recursion. Clearing the flag below keeps a later blur from adding another hundred.
        if (!echoes || focused) return;
        echoes = false;
        for (int i = 0; i < 100; ++i) {
            auto* e = gameObject().engine().CreateObject("echo")->AddComponent<Echo>();
            // Named before the nested notice goes out, so that the newcomers record "new.focus".
            e->id = "new";
        }
        gameObject().engine().SetFocus(true);
    }
};

TEST_F(EngineFrameTest, NoticeSentFromItsOwnHandlerThatGrowsTheListReachesEveryoneOnce) {
    Echo::heard.clear();
    auto* first = eng->CreateObject("first")->AddComponent<Echo>();
    first->id = "first";
    first->echoes = true;
    eng->CreateObject("second")->AddComponent<Echo>()->id = "second";
    // No frame has been stepped in this test: notices reach components that have not started,
    // those added during the notice included.
    eng->SetFocus(false);
    std::string joined;
    for (const auto& h : Echo::heard) {
        // Searching backwards from position 0 can match only at the start, so this leaves out the
        // entries whose id begins with "new".
        if (h.rfind("new", 0) != 0) joined += (joined.empty() ? "" : " ") + h;
    }
    // The inner notice reaches the two, then the outer one goes on to the
    // second; those added meanwhile hear the inner one only.
    EXPECT_EQ(joined, "first.blur first.focus second.focus second.blur");
    // The nested notice must reach the components added just before it, once each, although the
    // outer pass over the same list is still under way.
    EXPECT_EQ(std::count(Echo::heard.begin(), Echo::heard.end(), "new.focus"), 100);
}

// Throws from the one callback it is told to, and notes every callback it
// gets, as a neighbour that must not be held up by it does too.
class Thrower : public Component {
  public:
    std::string id;
    std::string throwIn;

  protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnFixedStep() override { Note("OnFixedStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnAfterFrame() override { Note("OnAfterFrame"); }
    void OnFocus(bool) override { Note("OnFocus"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const std::string& what) {
        g_trace.push_back(id + "." + what);
        if (what == throwIn) throw std::runtime_error("no " + what + " today");
    }
};

// A component that throws loses that one callback: the engine logs it as
// that component's exception and goes on with the next component, and the
// frames go on.
TEST_F(EngineFrameTest, ACallbackThatThrowsIsLoggedAsItsComponentsAndTheRunGoesOn) {
    // The launch's own focus event comes with the first frame, before these components.
    StepFrames(1);
    for (std::string callback : {"OnCreate", "OnEnable", "OnStart", "OnFixedStep", "OnFrame",
                                 "OnAfterFrame", "OnFocus", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        g_trace.clear();
        log.Clear();
        eng->Objects().BeginBuild();
        auto* bad = eng->CreateObject("bad")->AddComponent<Thrower>();
        bad->id = "bad";
        bad->throwIn = callback;
        auto* next = eng->CreateObject("next")->AddComponent<Thrower>();
        next->id = "next";
        eng->Objects().EndBuild();
        StepFrames(2);
        eng->SetFocus(false);
        eng->SetFocus(true);
        eng->Objects().Destroy(&bad->gameObject());
        eng->Objects().Destroy(&next->gameObject());
        StepFrames(1);

        // The class as the source names it (here in a nameless namespace).
        const std::string thrown = "Exception in (anonymous namespace)::Thrower." + callback +
                                   " of 'bad': std::runtime_error: no " + callback + " today";
        EXPECT_GE(LoggedCount(thrown), 1) << ::testing::PrintToString(log.Texts());
        // The neighbour got every callback of its own, in both frames.
        const auto count = [](const std::string& what) {
            return std::count(g_trace.begin(), g_trace.end(), what);
        };
        for (const char* each : {"OnCreate", "OnEnable", "OnStart", "OnDisable", "OnDestroy"})
            EXPECT_EQ(count(std::string("next.") + each), 1) << each;
        for (const char* each : {"OnFixedStep", "OnFrame", "OnAfterFrame"})
            EXPECT_EQ(count(std::string("next.") + each), 3) << each;
        EXPECT_EQ(count("next.OnFocus"), 2);
        // The one that threw in a frame's callback is called again the next frame.
        if (callback == "OnFrame") {
            EXPECT_EQ(count("bad.OnFrame"), 3);
        }
    }
}

// Delayed calls, posted calls and stage hooks that throw are logged too, and
// the ones after them still run.
TEST_F(EngineFrameTest, DelayedPostedAndHookedCallsThatThrowAreLoggedAndTheRestRun) {
    auto* owner = eng->CreateObject("owner")->AddComponent<FrameOnly>();
    owner->Invoke("Boom", 0, [] { throw std::runtime_error("invoked"); });
    owner->Invoke("After", 0, [] { g_trace.push_back("after invoke"); });
    eng->Scheduler().Post([] { throw std::runtime_error("posted"); });
    eng->Scheduler().Post([] { g_trace.push_back("after post"); });
    eng->AddStageHook(Stage::Tweens, [] { throw std::logic_error("hooked"); });
    eng->AddStageHook(Stage::Tweens, [] { g_trace.push_back("after hook"); });
    g_trace.clear();
    StepFrames(2);

    EXPECT_TRUE(
        Logged("Exception in (anonymous namespace)::FrameOnly.Invoke(\"Boom\") of "
               "'owner': std::runtime_error: invoked"));
    EXPECT_TRUE(Logged("Exception in a posted call: std::runtime_error: posted"));
    EXPECT_EQ(LoggedCount("Exception in a stage hook: std::logic_error: hooked"), 2);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "after invoke"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "after post"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "after hook"), 2);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "frameonly.frame"), 2);
}

// Simulated time is whole frames of the frame rate: 1,800 frames at 60 fps
// are 30 s exactly, on every clock, whatever the rate was before.
TEST_F(EngineFrameTest, FramesAddUpToExactSecondsAcrossChangesOfRate) {
    struct Leg {
        double fps;
        int frames;
        float timeScale;
    };
    struct Case {
        const char* name;
        std::vector<Leg> legs;
        double realSeconds;
        double gameSeconds;
    };
    const Case cases[] = {
        {"1,800 frames at 60 fps", {{60, 1800, 1.f}}, 30, 30},
        {"60 fps, then 100, then 30", {{60, 900, 1.f}, {100, 1000, 1.f}, {30, 150, 1.f}}, 30, 30},
        {"a slower game for a while", {{60, 600, 1.f}, {60, 600, 0.5f}, {60, 600, 1.f}}, 30, 25},
        {"an hour at 60 fps", {{60, 3600 * 60, 1.f}}, 3600, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<Engine>(Engine::Options{1.0 / 60.0, 1, 0.5});
        const auto started = e->clock().UtcNow();
        for (const Leg& leg : c.legs) {
            e->Time().SetFrameDelta(1.0 / leg.fps);
            e->Time().SetTimeScale(leg.timeScale);
            e->StepFrames(leg.frames);
        }
        EXPECT_EQ(e->Time().realTime(), c.realSeconds);
        EXPECT_EQ(e->Time().gameTime(), c.gameSeconds);
        EXPECT_EQ(e->clock().UtcNow() - started,
                  std::chrono::nanoseconds(static_cast<long long>(c.realSeconds * 1e9)));
    }
}

}  // namespace
