/*
 * Checks the virtual keys' held state and their press and release edges. Setting a key takes
 * effect at once, while stepping a frame clears the edges and keeps the held state, so the order
 * of sets and steps decides what is read.
 */
#include "platform/packages/VirtualKeys.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

class VirtualKeysTest : public EngineTest {
  protected:
    packages::VirtualKeys& keys() { return eng->Service<packages::VirtualKeys>(); }
};

TEST_F(VirtualKeysTest, AKeyNeverTouchedIsUp) {
    EXPECT_FALSE(keys().GetKey("Fire"));
    EXPECT_FALSE(keys().GetKeyDown("Fire"));
    EXPECT_FALSE(keys().GetKeyUp("Fire"));
}

TEST_F(VirtualKeysTest, PressAndReleaseAreEdgesOfTheFrameTheyHappenIn) {
    StepFrames(1);
    keys().SetKey("Fire", true);
    EXPECT_TRUE(keys().GetKey("Fire"));
    EXPECT_TRUE(keys().GetKeyDown("Fire"));
    // The key is still down, but its press belonged to the frame before.
    StepFrames(1);
    EXPECT_TRUE(keys().GetKey("Fire"));
    EXPECT_FALSE(keys().GetKeyDown("Fire"));
    keys().SetKey("Fire", false);
    EXPECT_FALSE(keys().GetKey("Fire"));
    EXPECT_TRUE(keys().GetKeyUp("Fire"));
    StepFrames(1);
    EXPECT_FALSE(keys().GetKeyUp("Fire"));
}

TEST_F(VirtualKeysTest, PressingAHeldKeyAgainIsNoNewPress) {
    keys().SetKey("Jump", true);
    StepFrames(1);
    // An edge comes from a change of state; the key is already down, so this set changes nothing.
    keys().SetKey("Jump", true);
    EXPECT_FALSE(keys().GetKeyDown("Jump"));
    EXPECT_TRUE(keys().GetKey("Jump"));
    EXPECT_FALSE(keys().GetKey("jump")) << "names are case-sensitive";
}

}  // namespace
