/*
 * Drives coroutines started on a component and checks the frame on which each kind of wait lets
 * them go on, and what stops them early. A test starts a routine, which runs up to its first wait,
 * then steps frames or seconds and compares what the routine wrote through pointers to the test's
 * locals. Delayed and posted calls are checked the same way. The parameterised suite at the end
 * hands an owning pointer to a routine for each kind of wait, to show that its values outlive the
 * wait and are released when it ends.
 */
#include <memory>
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public EngineTest {
  protected:
    // This initialiser needs the engine, which is there because the base fixture is constructed
    // before the members of this class.
    Host* host = eng->CreateObject("host")->AddComponent<Host>();
    std::vector<std::string> trace;
};

TEST_F(RoutineTest, RunsAtOnceToFirstWait) {
    auto r = [](std::vector<std::string>* t) -> Routine {
        t->push_back("start");
        co_await NextFrame{};
        t->push_back("after");
    };
    host->StartRoutine(r(&trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "after"}));
}

TEST_F(RoutineTest, FiveSecondWaitEndsOnFrame300) {
    long long endFrame = 0;
    auto r = [](Engine* e, long long* out) -> Routine {
        co_await WaitSeconds{5};
        *out = e->Time().frameCount();
    };
    host->StartRoutine(r(eng.get(), &endFrame));
    StepSeconds(6);
    // The steps are 1/60 s and the first stepped frame counts as 1, so 5 s end on frame 5 * 60 =
    // 300; the sixth second is only margin.
    EXPECT_EQ(endFrame, 300);
}

TEST_F(RoutineTest, GameTimeFreezesAtScaleZeroRealTimeDoesNot) {
    bool game = false, real = false;
    auto g = [](bool* f) -> Routine {
        co_await WaitSeconds{1};
        *f = true;
    };
    auto r = [](bool* f) -> Routine {
        co_await WaitRealSeconds{1};
        *f = true;
    };
    host->StartRoutine(g(&game));
    host->StartRoutine(r(&real));
    eng->Time().SetTimeScale(0);
    StepSeconds(3);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    eng->Time().SetTimeScale(1);
    // Nothing of the game wait elapsed at scale zero, so it still needs its whole second here; the
    // extra 0.1 s is margin.
    StepSeconds(1.1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, ZeroAndNegativeWaitsStillYieldAFrame) {
    struct Case {
        const char* name;
        double seconds;
        bool real;
    };
    for (Case c : {Case{"zero game", 0, false}, Case{"negative game", -1, false},
                   Case{"zero real", 0, true}}) {
        // No frame has the number -1, so it stands for "not resumed yet" and shows that
        // StartRoutine did not run past the wait.
        long long resumed = -1;
        // The case is taken by value, so the coroutine frame keeps its own copy and does not
        // depend on the loop variable.
        auto r = [](Engine* e, Case c, long long* out) -> Routine {
            if (c.real) {
                co_await WaitRealSeconds{c.seconds};
            } else {
                co_await WaitSeconds{c.seconds};
            }
            *out = e->Time().frameCount();
        };
        long long startFrame = eng->Time().frameCount();
        host->StartRoutine(r(eng.get(), c, &resumed));
        EXPECT_EQ(resumed, -1) << c.name;
        StepFrames(1);
        EXPECT_EQ(resumed, startFrame + 1) << c.name;
    }
}

TEST_F(RoutineTest, StopsWhenObjectSwitchedOffOrDestroyedButNotWhenDisabled) {
    int ticks = 0;
    auto r = [](int* t) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*t;
        }
    };
    host->StartRoutine(r(&ticks));
    host->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(ticks, 2);
    host->gameObject().SetActive(false);
    StepFrames(2);
    EXPECT_EQ(ticks, 2);

    // Switching the object on again does not revive the stopped routine: with a new one started, a
    // single frame takes ticks from 2 to 3, where two live routines would make it 4.
    host->gameObject().SetActive(true);
    host->StartRoutine(r(&ticks));
    StepFrames(1);
    EXPECT_EQ(ticks, 3);
    eng->Objects().Destroy(&host->gameObject());
    StepFrames(3);
    EXPECT_EQ(ticks, 4);  // the frame it was destroyed in still ran
}

TEST_F(RoutineTest, SwitchingOffStopsEveryRoutineLeftToItsOwnerOnly) {
    // A limit of -1 means no end here, since i counts up from 0 and the loop only leaves when the
    // two are equal.
    auto ticker = [](int* t, int limit) -> Routine {
        for (int i = 0; i != limit; ++i) {
            co_await NextFrame{};
            ++*t;
        }
    };
    auto* other = eng->CreateObject("other")->AddComponent<Host>();
    int first = 0, stopped = 0, finished = 0, last = 0, others = 0;
    host->StartRoutine(ticker(&first, -1));
    RoutineHandle middle = host->StartRoutine(ticker(&stopped, -1));
    host->StartRoutine(ticker(&finished, 1));
    host->StartRoutine(ticker(&last, -1));
    other->StartRoutine(ticker(&others, -1));
    StepFrames(2);
    host->StopRoutine(middle);
    StepFrames(1);
    host->gameObject().SetActive(false);
    StepFrames(2);
    // The first and last routines tick in the 2 + 1 frames before the switch-off, the stopped one
    // in 2, the limited one once, and the other object's in all 2 + 1 + 2 = 5. A routine that was
    // stopped or had finished must not upset the ones around it.
    EXPECT_EQ((std::vector<int>{first, stopped, finished, last, others}),
              (std::vector<int>{3, 2, 1, 3, 5}));
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefusedWithError) {
    host->gameObject().SetActive(false);
    auto r = []() -> Routine { co_return; };
    // A refused start hands back a handle that tests false, so the caller can tell without reading
    // the log.
    EXPECT_FALSE(host->StartRoutine(r()));
    EXPECT_TRUE(log.ContainsSubstring("is inactive"));
}

TEST_F(RoutineTest, StopByHandleAndChildRoutines) {
    auto child = [](std::vector<std::string>* t) -> Routine {
        t->push_back("child");
        co_await WaitSeconds{0.5};
        t->push_back("child done");
    };
    // The child lambda is a capture, reached through the parent's closure and not stored in the
    // coroutine frame, so the closure needs a name that lives as long as the routine may use it.
    auto parent = [child](std::vector<std::string>* t) -> Routine {
        co_await child(t);
        t->push_back("parent");
    };
    host->StartRoutine(parent(&trace));
    StepSeconds(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"child", "child done", "parent"}));

    int ticks = 0;
    auto loop = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = host->StartRoutine(loop(&ticks));
    StepFrames(2);
    host->StopRoutine(h);
    StepFrames(2);
    // One tick comes from the start itself and one from each of the two frames before the stop;
    // the two frames after it add nothing.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, UntilPredicateAndEndOfFrame) {
    int counter = 0;
    std::vector<std::string> order;
    auto waiter = [](int* c, std::vector<std::string>* o) -> Routine {
        co_await WaitUntil{[c] { return *c >= 3; }};
        o->push_back("until");
        co_await EndOfFrame{};
        o->push_back("eof");
    };
    struct Counter : Component {
        int* c = nullptr;
        std::vector<std::string>* o = nullptr;
        // This hook runs after the predicate has been polled in a frame but before the
        // end-of-frame waits resume. The counter reaches 3 at the close of frame 3, so the
        // predicate first holds in frame 4, where all three entries are written in turn.
        void OnAfterFrame() override {
            if (*c == 3) o->push_back("after-frame");
            ++*c;
        }
    };
    auto* ctr = eng->CreateObject("ctr")->AddComponent<Counter>();
    // Both pointers must be set before the first step, because the hook dereferences them without
    // a check.
    ctr->c = &counter;
    ctr->o = &order;
    host->StartRoutine(waiter(&counter, &order));
    StepFrames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"until", "after-frame", "eof"}));
}

// Each end-of-frame wait ends at the end of the frame it began in, or of the
// next one when it began in that end-of-frame pass itself; a frame with no
// such wait pending lets one begun in its own callbacks end with it.
TEST_F(RoutineTest, EndOfFrameWaitsEndWithTheFrameTheyBeganIn) {
    auto chain = [](std::vector<std::string>* t) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await EndOfFrame{};
            t->push_back("chain.eof" + std::to_string(Time::frameCount()));
        }
    };
    auto late = [](std::vector<std::string>* t) -> Routine {
        co_await EndOfFrame{};
        t->push_back("late.eof" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        t->push_back("late.next" + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};
        t->push_back("late.eof" + std::to_string(Time::frameCount()));
    };
    struct Starter : Component {
        std::vector<std::string>* t = nullptr;
        // A plain function pointer is enough because the lambda assigned to it captures nothing.
        Routine (*make)(std::vector<std::string>*) = nullptr;
        void OnFrame() override {
            // By frame 5 the chain has ended, its last wait being that of frame 3, so no
            // end-of-frame wait is pending when the late routine starts.
            if (Time::frameCount() != 5) return;
            t->push_back("frame5");
            StartRoutine(make(t));
        }
    };
    auto* starter = eng->CreateObject("starter")->AddComponent<Starter>();
    starter->t = &trace;
    starter->make = late;
    host->StartRoutine(chain(&trace));
    StepFrames(7);
    EXPECT_EQ(trace, (std::vector<std::string>{"chain.eof1", "chain.eof2", "chain.eof3", "frame5",
                                               "late.eof5", "late.next6", "late.eof6"}));
}

TEST_F(RoutineTest, DelayedCallsCountGameTimeAndSurviveSwitchOff) {
    int fired = 0, repeats = 0;
    host->Invoke("once", 1.0, [&] { ++fired; });
    host->InvokeRepeating("rep", 0.5, 0.5, [&] { ++repeats; });
    EXPECT_TRUE(host->IsInvoking("once"));
    host->gameObject().SetActive(false);
    StepSeconds(2.01);
    EXPECT_EQ(fired, 1);
    // Repeats fall due at 0.5, 1.0, 1.5 and 2.0 s; stepping slightly past 2 s takes in the fourth.
    EXPECT_EQ(repeats, 4);
    host->CancelInvoke("rep");
    // Without a name the query covers every delayed call: "once" has already fired and "rep" was
    // just cancelled, so none is left.
    EXPECT_FALSE(host->IsInvoking());
    eng->Time().SetTimeScale(0);
    host->Invoke("frozen", 0.1, [&] { ++fired; });
    StepSeconds(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTest, PostedCallsRunOnALaterFrameInOrder) {
    std::vector<int> order;
    // The delayed call is queued first on purpose: the due time decides the order here, not the
    // order of posting.
    eng->Scheduler().PostAfter(0.1, [&] { order.push_back(2); });
    eng->Scheduler().Post([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty());
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    StepSeconds(0.2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Each wait kind with a routine that owns what it waits with. Under g++ 12 a
// temporary made inside a co_await expression by aggregate initialisation is
// destroyed twice, so a wait that kept its values that way freed them while
// the routine still ran; the sanitizers see it here.
const std::string kOwnedText(80, 'o');  // long enough to live on the heap

Routine OwnsAcrossGameSeconds(std::shared_ptr<std::string> owned, std::string* out) {
    std::string local = *owned;
    co_await WaitSeconds{0.1};
    *out = local;
}

Routine OwnsAcrossRealSeconds(std::shared_ptr<std::string> owned, std::string* out) {
    std::string local = *owned;
    co_await WaitRealSeconds{0.1};
    *out = local;
}

Routine OwnsAcrossNextFrame(std::shared_ptr<std::string> owned, std::string* out) {
    co_await NextFrame{};
    *out = *owned;
}

Routine OwnsAcrossEndOfFrame(std::shared_ptr<std::string> owned, std::string* out) {
    co_await EndOfFrame{};
    *out = *owned;
}

// The strings are compared before the frame number, so each poll reads both of them, and the frame
// condition keeps the wait pending over several polls instead of ending at the first.
bool HoldsOwnedText(const std::shared_ptr<std::string>& owned, const std::string& copy) {
    return *owned == kOwnedText && copy == kOwnedText && Time::frameCount() >= 3;
}

// The wait itself has to keep the pointer and the temporary string, since the predicate captures
// nothing and gets them as arguments at each poll.
Routine UntilWithOwnedArguments(std::shared_ptr<std::string> owned, std::string* out) {
    co_await WaitUntil{[](const std::shared_ptr<std::string>& s, const std::string& copy) {
                           return HoldsOwnedText(s, copy);
                       },
                       owned, std::string(*owned)};
    *out = *owned;
}

// The captures add a second reference to the owned string, so the lambda too must be destroyed
// before the test's weak pointer can expire.
Routine UntilWithNamedOwningLambda(std::shared_ptr<std::string> owned, std::string* out) {
    auto ready = [owned, copy = *owned] { return HoldsOwnedText(owned, copy); };
    co_await WaitUntil{ready};
    *out = *owned;
}

Routine UntilWithStdFunction(std::shared_ptr<std::string> owned, std::string* out) {
    std::function<bool()> ready = [owned, copy = *owned] { return HoldsOwnedText(owned, copy); };
    co_await WaitUntil{std::move(ready)};
    *out = *owned;
}

// No variable of the routine names the load operation, so only the wait expression refers to it
// from here.
Routine ForLoadMadeInTheAwait(std::shared_ptr<std::string> owned, std::string* out) {
    co_await WaitFor{Engine::Current().Scenes().LoadSceneAsync("Next")};
    *out = *owned + Engine::Current().Scenes().activeSceneName();
}

Routine ForLoadHeldByName(std::shared_ptr<std::string> owned, std::string* out) {
    std::shared_ptr<AsyncOperation> load = Engine::Current().Scenes().LoadSceneAsync("Next");
    co_await WaitFor{load};
    *out = *owned + load->sceneName();
}

Routine ChildThatOwns(std::shared_ptr<std::string> owned, std::string* out) {
    co_await WaitSeconds{0.1};
    *out = *owned;
}

// The child gets a separate string, so the two halves of the result prove two things: the child's
// copy lasted through its wait, and the parent's lasted while it waited for the child.
Routine ParentOfOwningChild(std::shared_ptr<std::string> owned, std::string* out) {
    co_await ChildThatOwns(std::make_shared<std::string>(*owned), out);
    *out += *owned;
}

struct OwningWaitCase {
    const char* name;
    Routine (*start)(std::shared_ptr<std::string>, std::string*);
    std::string expected;
};

class OwningWaitTest : public EngineTest, public ::testing::WithParamInterface<OwningWaitCase> {
  protected:
    // The host already exists when this body runs, as member initialisers come first. Keeping it
    // across loads matters to the scene cases, because a routine stops when its object is
    // destroyed.
    OwningWaitTest() {
        eng->Scenes().RegisterScene("Next", [](Engine& e) { e.CreateObject("NextRoot"); });
        eng->Objects().KeepAcrossLoads(&host->gameObject());
    }
    Host* host = eng->CreateObject("host")->AddComponent<Host>();
};

TEST_P(OwningWaitTest, RoutineStillHoldsItsValuesAfterTheWait) {
    const OwningWaitCase& c = GetParam();
    auto owned = std::make_shared<std::string>(kOwnedText);
    std::weak_ptr<std::string> watch = owned;
    std::string out;
    // Moving the pointer leaves the test without a strong reference, so the weak one expires only
    // if the routine and its wait have let go of theirs.
    RoutineHandle h = host->StartRoutine(c.start(std::move(owned), &out));
    // A routine still running here did suspend at its wait; one that ran straight through would
    // prove nothing about values kept across it.
    ASSERT_TRUE(h.Running());
    StepSeconds(1);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(out, c.expected);
    EXPECT_TRUE(watch.expired());  // released once, when the routine ended
}

// The case name becomes part of the test name, so it must be unique and use only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    EveryWaitKind, OwningWaitTest,
    ::testing::Values(
        OwningWaitCase{"GameSeconds", OwnsAcrossGameSeconds, kOwnedText},
        OwningWaitCase{"RealSeconds", OwnsAcrossRealSeconds, kOwnedText},
        OwningWaitCase{"NextFrame", OwnsAcrossNextFrame, kOwnedText},
        OwningWaitCase{"EndOfFrame", OwnsAcrossEndOfFrame, kOwnedText},
        OwningWaitCase{"UntilWithOwnedArguments", UntilWithOwnedArguments, kOwnedText},
        OwningWaitCase{"UntilWithNamedOwningLambda", UntilWithNamedOwningLambda, kOwnedText},
        OwningWaitCase{"UntilWithStdFunction", UntilWithStdFunction, kOwnedText},
        OwningWaitCase{"ForLoadMadeInTheAwait", ForLoadMadeInTheAwait, kOwnedText + "Next"},
        OwningWaitCase{"ForLoadHeldByName", ForLoadHeldByName, kOwnedText + "Next"},
        OwningWaitCase{"ChildRoutine", ParentOfOwningChild, kOwnedText + kOwnedText}),
    [](const ::testing::TestParamInfo<OwningWaitCase>& info) { return info.param.name; });

}  // namespace
