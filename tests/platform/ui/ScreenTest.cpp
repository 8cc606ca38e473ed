/*
 * Checks what ui::Screen records as seen by the player: texts that appear or change while visible,
 * and toasts shown through the JavaBridge. The fixture has a coins text in view and a reward text
 * behind a closed panel. The tests change these and then read the stored records, the recorded
 * event or the list of toasts still on screen.
 */
#include "platform/ui/Screen.h"

#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/vendors/android/JavaBridge.h"
#include "support/EngineTest.h"

namespace {

using vendors::android::JavaBridge;
using vendors::android::JavaRef;
using vendors::android::JavaValue;

class ScreenTest : public EngineTest {
  protected:
    ScreenTest() {
        // The panel is closed before the reward text is added, so that text starts out hidden. The
        // parents' names matter, since they form the path in the expected records; the coins text
        // has no parent and is recorded under its bare name.
        panel = eng->CreateObject("MissionCompletePanel", eng->CreateObject("HUDCanvas"));
        panel->SetActive(false);
        reward = eng->CreateObject("RewardText", panel)->AddComponent<ui::Text>();
        coins = eng->CreateObject("CoinsText")->AddComponent<ui::Text>();
    }
    ui::Screen& screen() { return eng->Service<ui::Screen>(); }
    // "path: text" of every text record, oldest first.
    std::vector<std::string> Seen() {
        std::vector<std::string> out;
        for (const ui::ScreenRecord& r : screen().records()) {
            // Toast records are left out here, so the lists compared below hold texts only.
            if (r.kind == ui::ScreenRecord::Kind::Text) out.push_back(r.path + ": " + r.text);
        }
        return out;
    }

    engine::GameObject* panel;
    ui::Text* reward;
    ui::Text* coins;
};

TEST_F(ScreenTest, ATextIsToldWhenItComesOnScreenAndWhenItChangesThere) {
    coins->SetText("120");
    coins->SetText("125");
    // Behind the closed panel the reward is not seen until the panel opens,
    // and then with what it says by then.
    reward->SetText("400");
    reward->SetText("800");
    // Both coins values are there although no frame was stepped between them: a change is recorded
    // as it is made and not gathered up once a frame.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"CoinsText: 120", "CoinsText: 125"}));
    panel->SetActive(true);
    StepFrames(1);
    // A text emptied while on screen counts as a change and is recorded with nothing after the
    // colon. The one frame stepped before it is why its record carries frame 1.
    reward->SetText("");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"CoinsText: 120", "CoinsText: 125",
                                                "HUDCanvas/MissionCompletePanel/RewardText: 800",
                                                "HUDCanvas/MissionCompletePanel/RewardText: "}));
    const ui::ScreenRecord& last = screen().records().back();
    EXPECT_EQ(last.object, "RewardText");
    EXPECT_EQ(last.frame, 1);
    EXPECT_EQ(last.time, eng->Time().realTime());
}

TEST_F(ScreenTest, ACounterSetEveryFrameToWhatItSaysIsNoNews) {
    std::vector<std::string> heard;
    screen().recorded.Subscribe([&](const ui::ScreenRecord& r) { heard.push_back(r.text); });
    for (int frame = 0; frame < 120; ++frame) {
        // Out of 120 calls only two bring a new string, so two records are expected.
        coins->SetText(frame < 60 ? "00:30" : "00:29");
        StepFrames(1);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"00:30", "00:29"}));
    // Switched off and on again, it is on screen anew; an empty one shows nothing.
    coins->gameObject().SetActive(false);
    // No frame passes between off and on, yet the unchanged 00:29 is recorded a second time,
    // because appearing counts by itself. The reward text is empty when its panel opens and so
    // adds nothing, unlike a text emptied in view.
    coins->gameObject().SetActive(true);
    reward->SetText("");
    panel->SetActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"00:30", "00:29", "00:29"}));
}

TEST_F(ScreenTest, TheToastsOfThePhoneAreToldAndStayOnScreenForTheirLength) {
    auto& bridge = eng->Service<JavaBridge>();
    JavaRef activity = bridge.CurrentActivity();
    const auto show = [&](const std::string& text, std::int32_t length) {
        // makeText only creates the toast; it is the call to show that puts it on screen. The
        // result is a variant, and std::get throws if it holds anything but an object reference.
        JavaValue toast =
            bridge.CallStatic(JavaBridge::kToast, "makeText", {activity, text, length});
        std::get<JavaRef>(toast)->Call("show");
    };
    show("Check your Internet Connection.", JavaBridge::kToastLengthShort);
    show("Long one", 1);
    ASSERT_EQ(screen().records().size(), 2u);
    EXPECT_EQ(screen().records()[0].kind, ui::ScreenRecord::Kind::Toast);
    EXPECT_EQ(screen().records()[0].text, "Check your Internet Connection.");
    EXPECT_EQ(screen().ToastsOnScreen(),
              (std::vector<std::string>{"Check your Internet Connection.", "Long one"}));
    // Both toasts were shown at the same moment. After 2 seconds the short one has gone and the
    // long one remains; at 3.5 seconds in all, that one has gone too.
    StepSeconds(2.0);
    EXPECT_EQ(screen().ToastsOnScreen(), std::vector<std::string>{"Long one"});
    StepSeconds(1.5);
    EXPECT_TRUE(screen().ToastsOnScreen().empty());
}

}  // namespace
