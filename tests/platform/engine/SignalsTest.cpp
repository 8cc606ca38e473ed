/*
 * Checks that an event raised through Signals reaches the listeners connected for its type, and
 * that Emit returns how many it reached. Listeners are either plain callbacks, removed by token,
 * or bound to a component and gone once that component is. The Listener components write to one
 * list owned by the fixture, so its order shows who was called and when.
 */
#include "platform/engine/Signals.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

struct Honk {
    int times;
};
struct Crash {
    std::string what;
};

// Listens to honks for as long as it lives, telling `heard` what it heard.
class Listener : public engine::Component {
  public:
    std::vector<std::string>* heard = nullptr;
    std::string tag;

  protected:
    void OnCreate() override {
        // The handler reads heard and tag only when a Honk arrives, so Listen may fill them in
        // after AddComponent. Emitting before that would go through a null heard.
        gameObject().engine().Service<engine::Signals>().Connect<Honk>(
            *this, [this](const Honk& h) { heard->push_back(tag + std::to_string(h.times)); });
    }
};

class SignalsTest : public EngineTest {
  protected:
    engine::Signals& signals() { return eng->Service<engine::Signals>(); }
    Listener* Listen(const std::string& tag) {
        auto* l = eng->CreateObject("Listener " + tag)->AddComponent<Listener>();
        l->heard = &heard;
        l->tag = tag;
        return l;
    }
    std::vector<std::string> heard;
};

TEST_F(SignalsTest, EachEventReachesItsOwnListenersInTheOrderTheyConnected) {
    Listen("a");
    Listen("b");
    std::vector<std::string> crashes;
    signals().Connect<Crash>([&](const Crash& c) { crashes.push_back(c.what); });
    EXPECT_EQ(signals().Emit(Honk{1}), 2u);
    EXPECT_EQ(signals().Emit(Crash{"wall"}), 1u);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(crashes, std::vector<std::string>{"wall"});
    // An event nobody listens to reaches nobody, and says so.
    struct Unheard {};
    EXPECT_FALSE(signals().Connected<Unheard>());
    EXPECT_EQ(signals().Emit(Unheard{}), 0u);
}

TEST_F(SignalsTest, AListenerGoesWithItsComponentAndWithItsScene) {
    Listener* a = Listen("a");
    Listen("b");
    eng->Objects().Destroy(a);
    StepFrames(1);
    EXPECT_EQ(signals().Emit(Honk{1}), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"b1"});

    eng->Scenes().RegisterScene("Street", [this](engine::Engine&) { Listen("s"); });
    eng->Scenes().LoadSceneNow("Street");
    // Loading Street took "b" away with the old scene, so only "s", made by the scene's builder,
    // is counted.
    EXPECT_EQ(signals().Emit(Honk{2}), 1u);
    eng->Scenes().RegisterScene("Empty", [](engine::Engine& e) { e.CreateObject("Nothing"); });
    eng->Scenes().LoadSceneNow("Empty");
    EXPECT_FALSE(signals().Connected<Honk>());
    EXPECT_EQ(signals().Emit(Honk{3}), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"b1", "s2"}));
}

TEST_F(SignalsTest, ChangesDuringARaiseTakeEffectAtOnceForLeaversAndNextTimeForJoiners) {
    std::vector<std::string> got;
    // Declared ahead of the first handler, which captures it by reference and reads the token
    // assigned further down.
    engine::Signals::Token second = 0;
    signals().Connect<Honk>([&](const Honk& h) {
        got.push_back("first" + std::to_string(h.times));
        if (h.times == 1) {
            signals().Disconnect(second);
            signals().Connect<Honk>(
                [&](const Honk& l) { got.push_back("late" + std::to_string(l.times)); });
            // A raise inside a raise reaches who is connected now.
            signals().Emit(Honk{0});
        }
    });
    second = signals().Connect<Honk>(
        [&](const Honk& h) { got.push_back("second" + std::to_string(h.times)); });
    // Honk 1 runs the first handler, which drops the second and adds the late one; the nested Honk
    // 0 then gives "first0" and "late0". Back in the outer raise neither the second nor the late
    // handler runs, hence a count of 1. The check for 1 also keeps the nested raise from
    // recursing.
    EXPECT_EQ(signals().Emit(Honk{1}), 1u);
    signals().Emit(Honk{2});
    EXPECT_EQ(got, (std::vector<std::string>{"first1", "first0", "late0", "first2", "late2"}));
    signals().Disconnect(9999);  // unknown: ignored
    EXPECT_EQ(signals().Emit(Honk{3}), 2u);
}

TEST_F(SignalsTest, NothingOutlivesTheEngine) {
    Listen("a");
    EXPECT_TRUE(signals().Connected<Honk>());
    eng = std::make_unique<engine::Engine>();
    // The service is fetched again because the earlier one went with the engine just replaced.
    EXPECT_FALSE(eng->Service<engine::Signals>().Connected<Honk>());
}

}  // namespace
