/*
 * Checks two parts of on-screen input: named axes that keep a clamped value, and a button whose
 * click is passed on as a press of a virtual key. The key tests step frames by hand, because a
 * press and its release are visible just in the frame they belong to.
 */
#include <cmath>

#include "platform/packages/KeyButton.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/ui/Button.h"
#include "support/EngineTest.h"

namespace {

using packages::VirtualAxes;
using packages::VirtualKeys;

TEST(VirtualAxesTest, AxesAreClampedAndReadZeroUntilSet) {
    engine::Engine e;
    VirtualAxes& axes = e.Service<VirtualAxes>();
    EXPECT_EQ(axes.GetAxis("Horizontal"), 0.f);
    axes.SetAxis("Horizontal", 0.4f);
    axes.SetAxis("Vertical", 3.f);
    // NaN can't be clamped by comparison, so it needs its own rule: it reads as 0.
    axes.SetAxis("Steer", std::nanf(""));
    EXPECT_EQ(axes.GetAxis("Horizontal"), 0.4f);
    EXPECT_EQ(axes.GetAxis("Vertical"), 1.f);
    EXPECT_EQ(axes.GetAxis("Steer"), 0.f);
}

class KeyButtonTest : public EngineTest {};

TEST_F(KeyButtonTest, ATapPressesTheKeyForThatFrameOnly) {
    engine::GameObject* o = eng->CreateObject("GetInButton");
    auto* button = o->AddComponent<ui::Button>();
    o->AddComponent<packages::KeyButton>()->key = "F";
    VirtualKeys& keys = eng->Service<VirtualKeys>();
    StepFrames(1);
    button->Click();
    EXPECT_TRUE(keys.GetKeyDown("F"));
    // Nobody releases the key here: the tap has to end by itself one frame later.
    StepFrames(1);
    EXPECT_FALSE(keys.GetKey("F"));
    EXPECT_TRUE(keys.GetKeyUp("F"));
    StepFrames(1);
    EXPECT_FALSE(keys.GetKeyUp("F"));
}

TEST_F(KeyButtonTest, WithoutAButtonItSaysSo) {
    eng->CreateObject("Loose")->AddComponent<packages::KeyButton>();
    EXPECT_TRUE(Logged("KeyButton on 'Loose' has no button to listen to"));
}

}  // namespace
