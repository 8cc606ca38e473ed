/*
 * Checks the ByteBrew service's delayed start, remote value notice and scripted failures by
 * setting its fields first and then stepping simulated time.
 */
#include <gtest/gtest.h>

#include "platform/vendors/bytebrew/ByteBrew.h"
#include "support/EngineTest.h"

namespace {

class ByteBrewServiceTest : public EngineTest {
  protected:
    vendors::bytebrew::ByteBrew& bb() { return eng->Service<vendors::bytebrew::ByteBrew>(); }
};

TEST_F(ByteBrewServiceTest, InitialisesAfterItsDelayAndOnlyOnce) {
    bb().initialiseAfterSeconds = 1;
    bb().InitializeByteBrew();
    bb().InitializeByteBrew();
    StepSeconds(0.9);
    EXPECT_FALSE(bb().IsByteBrewInitialized());
    StepSeconds(0.2);
    EXPECT_TRUE(bb().IsByteBrewInitialized());
    // Both requests are counted, even though the service initialises once.
    EXPECT_EQ(bb().initialiseRequests(), 2);
}

TEST_F(ByteBrewServiceTest, NeverInitialisesWhenToldSo) {
    // A negative delay means the request is never answered by itself; InitialiseNow below still
    // completes it.
    bb().initialiseAfterSeconds = -1;
    bb().InitializeByteBrew();
    StepSeconds(60);
    EXPECT_FALSE(bb().IsByteBrewInitialized());
    bb().InitialiseNow();
    StepFrames(1);
    EXPECT_TRUE(bb().IsByteBrewInitialized());
}

TEST_F(ByteBrewServiceTest, ReportsRemoteValuesUpdatedAfterRegistration) {
    int updates = 0;
    bb().remoteUpdateAfterSeconds = 2;
    // The 2 second delay runs from this registration, so it has to be set beforehand.
    bb().RemoteConfigsUpdated([&] { ++updates; });
    StepSeconds(1.9);
    EXPECT_EQ(updates, 0);
    StepSeconds(0.2);
    EXPECT_EQ(updates, 1);
}

TEST_F(ByteBrewServiceTest, ScriptedFailuresThrowForTheNextCalls) {
    bb().FailNextCalls(1, "down");
    EXPECT_THROW(bb().NewCustomEvent("E", {}), std::runtime_error);
    EXPECT_NO_THROW(bb().NewCustomEvent("E", {}));
    // Two calls but one event: the call that threw recorded nothing.
    EXPECT_EQ(bb().customEvents().size(), 1u);
}

}  // namespace
