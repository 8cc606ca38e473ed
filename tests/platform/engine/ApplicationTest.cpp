#include "platform/engine/Application.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace {

class FocusNotices : public engine::Component {
  public:
    std::vector<std::string> seen;

  protected:
    void OnFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

// The app's focus has one account for every road that changes it: the
// player's trips away and the screens of other activities that cover the
// app. Components hear of a change once, when the account's answer changes.
TEST(ApplicationFocusTest, EveryRoadGoesThroughOneAccount) {
    enum Step { Away, Back, Cover, Uncover };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> notices;
        bool focusedAfter;
    } cases[] = {
        {"a trip away and back", {Away, Back}, {"blur", "focus"}, true},
        {"the player leaves while an ad covers the app and returns after it closes",
         {Cover, Away, Uncover, Back},
         {"blur", "focus"},
         true},
        {"the player returns while the ad still covers the app",
         {Away, Cover, Back, Uncover},
         {"blur", "focus"},
         true},
        {"two covers at once: focus comes back with the last",
         {Cover, Cover, Uncover, Uncover},
         {"blur", "focus"},
         true},
        {"a return without a trip, an uncover without a cover", {Back, Uncover}, {}, true},
        {"still away after the ad closes", {Away, Cover, Uncover}, {"blur"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine eng(engine::Engine::Options{1.0 / 60.0, 1, 0.5});
        auto* notices = eng.CreateObject("listener")->AddComponent<FocusNotices>();
        eng.StepFrames(1);
        ASSERT_EQ(notices->seen, std::vector<std::string>{"focus"});  // the launch's own
        notices->seen.clear();
        for (Step s : c.steps) {
            if (s == Away) eng.SetFocus(false);
            if (s == Back) eng.SetFocus(true);
            if (s == Cover) eng.CoverApp();
            if (s == Uncover) eng.UncoverApp();
        }
        EXPECT_EQ(notices->seen, c.notices);
        EXPECT_EQ(eng.app().focused(), c.focusedAfter);
    }
}

}  // namespace
