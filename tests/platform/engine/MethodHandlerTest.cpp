/*
 * Checks that an event reaches a component's method through a subscription, and that the
 * subscription ends by token or falls silent with its target. Each test adds listeners to the
 * fixture's engine, subscribes them, raises the events and compares what each listener wrote down.
 */
#include "platform/engine/MethodHandler.h"

#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

class Listener : public engine::Component {
  public:
    std::vector<std::string> heard;

    void OnNamed(const std::string& name, int count) {
        heard.push_back(name + ":" + std::to_string(count));
    }
    void OnBare() { heard.push_back("bare"); }
};

class MethodHandlerTest : public EngineTest {
  protected:
    Listener* AddListener() { return eng->CreateObject("listener")->AddComponent<Listener>(); }

    engine::Event<const std::string&, int> named;
    engine::Event<> bare;
};

TEST_F(MethodHandlerTest, ARaiseCallsTheMethodWithTheEventsArguments) {
    Listener* listener = AddListener();
    engine::SubscribeMethod(named, listener, &Listener::OnNamed);
    engine::SubscribeMethod(bare, listener, &Listener::OnBare);
    named.Invoke("loaded", 2);
    bare.Invoke();
    named.Invoke("shown", 3);
    // One list takes the calls from both events, so the comparison also pins their order: the bare
    // call lands between the two named ones.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"loaded:2", "bare", "shown:3"}));
}

TEST_F(MethodHandlerTest, OnceTheTargetIsDestroyedARaiseCallsNothing) {
    Listener* gone = AddListener();
    Listener* stays = AddListener();
    engine::SubscribeMethod(named, gone, &Listener::OnNamed);
    engine::SubscribeMethod(named, stays, &Listener::OnNamed);
    eng->Objects().Destroy(&gone->gameObject());
    // Destroying an object takes effect as a frame runs, so this step has to come before the raise
    // for the target to be gone.
    StepFrames(1);
    named.Invoke("late", 1);  // would touch freed memory if the target were held strongly
    EXPECT_EQ(stays->heard, (std::vector<std::string>{"late:1"}));
    EXPECT_EQ(named.size(), 2u) << "the handler stays subscribed, only silent";
}

TEST_F(MethodHandlerTest, TheTokenUnsubscribes) {
    Listener* listener = AddListener();
    auto token = engine::SubscribeMethod(named, listener, &Listener::OnNamed);
    named.Invoke("first", 1);
    named.Unsubscribe(token);
    named.Invoke("second", 2);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"first:1"}));
}

}  // namespace
