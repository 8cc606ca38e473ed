#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Event.h"

using engine::Event;

namespace {

TEST(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Event<int> ev;
    std::vector<std::string> heard;
    Event<int>::Token second = 0;
    ev.Subscribe([&](int n) {
        heard.push_back("first " + std::to_string(n));
        if (n == 1) {
            ev.Unsubscribe(second);
            ev.Subscribe([&](int m) { heard.push_back("late " + std::to_string(m)); });
        }
    });
    second = ev.Subscribe([&](int n) { heard.push_back("second " + std::to_string(n)); });
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2", "late 2"}));
    EXPECT_EQ(ev.size(), 2u);
}

TEST(EventTest, HandlerMayUnsubscribeItselfAndRaiseAgainInside) {
    Event<> ev;
    std::vector<std::string> heard;
    Event<>::Token self = 0;
    int depth = 0;
    self = ev.Subscribe([&] {
        heard.push_back("self");
        ev.Unsubscribe(self);
        if (depth++ == 0) ev.Invoke();  // began after the removal: skips it
    });
    ev.Subscribe([&] { heard.push_back("other"); });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "other", "other", "other"}));
}

TEST(EventTest, ClearAndCopiesStandAlone) {
    Event<> ev;
    int calls = 0;
    ev.Subscribe([&] { ++calls; });
    Event<> copy = ev;
    ev.Clear();
    ev.Invoke();
    copy.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(copy.empty());
}

}  // namespace

// An ad's close handler may drop the ad, and the event with it; the raise
// must not read the event afterwards, nor free the handler it is running.
TEST(EventTest, AHandlerMayDestroyTheEventItIsRaisedFrom) {
    auto owner = std::make_unique<engine::Event<>>();
    std::string seen;
    owner->Subscribe([&, keep = std::string("captured text")] {
        owner.reset();
        seen = keep;  // still this handler's own capture
    });
    owner->Subscribe([&] { seen += " and the next"; });
    owner->Invoke();
    EXPECT_EQ(seen, "captured text");
    EXPECT_EQ(owner, nullptr);
}

namespace {

// A scene object's event, wired in the editor: handlers added or cleared
// while it runs change the next call, and a copy keeps its own list.
TEST(SceneEventTest, ChangesDuringACallTakeEffectFromTheNextAndCopiesStandAlone) {
    engine::SceneEvent event;
    std::vector<std::string> heard;
    event.Add([&] {
        heard.push_back("first");
        event.Add([&] { heard.push_back("added"); });
    });
    event.Add([&] {
        heard.push_back("second");
        event.Clear();
    });
    engine::SceneEvent copy = event;
    event.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(event.empty());

    heard.clear();
    copy.Add([&] { heard.push_back("copy's own"); });
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(event.size(), 0u);
}

}  // namespace
