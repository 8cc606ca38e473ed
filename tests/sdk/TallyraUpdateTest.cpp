#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/play/AppUpdateManager.h"
#include "sdk/TallyraSplashFixture.h"

namespace {

using vendors::play::AppUpdateErrorCode;

class TallyraUpdateTest : public TallyraSplashFixture {
  protected:
    Tallyra* Started() {
        consent().updateReply = vendors::consent::Reply::Never();
        Tallyra* sdk = Launch();
        StepFrames(2);
        return sdk;
    }
    vendors::play::AppUpdateManager& store() {
        return eng->Service<vendors::play::AppUpdateManager>();
    }
};

TEST_F(TallyraUpdateTest, NoUpdateInformationEndsTheCheckWithTheStoresError) {
    Tallyra* sdk = Started();
    store().infoReply = vendors::Reply::Failing();
    store().infoError = AppUpdateErrorCode::ErrorApiNotAvailable;
    sdk->startCheckingForAnUpdate();
    StepSeconds(1);
    EXPECT_TRUE(Logged(T("App Update Check Failed with Error: ErrorApiNotAvailable")));
    EXPECT_EQ(store().CallCount("StartUpdate"), 0);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

TEST_F(TallyraUpdateTest, AFlexibleUpdatePausesOpenAdsUntilFifteenSecondsAfterItsCompletionStep) {
    Tallyra* sdk = Started();
    store().updateAvailable = true;
    store().stalenessDays = 4;
    store().updatePriority = 2;
    store().playerAccepts = false;  // declined: the request is done all the same
    sdk->startCheckingForAnUpdate();
    ASSERT_TRUE(StepUntil([&] { return Logged(T("App Update Started.")); }, 5));
    EXPECT_TRUE(
        Logged(T("App Update Check is Successful.Starting Update Logic with Staneless Days: 4 and "
                 "Priroty: 2")));
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    ASSERT_TRUE(StepUntil([&] { return Logged(T("App Update Finished.")); }, 30));
    ASSERT_TRUE(StepUntil(
        [&] { return Logged(T("Update Failed with Error: ErrorDownloadNotPresent")); }, 5));
    EXPECT_EQ(store().CallCount("CompleteUpdate"), 1);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    // Released 15 s after the last release: the completion step's, or a
    // return to the app while paused.
    // (The launch ad of this start-up comes back while the pause holds, and
    // that return restarts the release too.)
    StepSeconds(30);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

TEST_F(TallyraUpdateTest, NoStalenessFromTheStoreLeavesItsPlaceEmpty) {
    Tallyra* sdk = Started();
    store().updateAvailable = true;
    sdk->startCheckingForAnUpdate();
    ASSERT_TRUE(StepUntil([&] { return Logged(T("App Update Started.")); }, 5));
    EXPECT_TRUE(
        Logged(T("App Update Check is Successful.Starting Update Logic with Staneless Days:  and "
                 "Priroty: 0")));
}

TEST_F(TallyraUpdateTest, ASecondAdBreakCallbackStopsTheFirstTimer) {
    Tallyra* sdk = Started();
    StepSeconds(15);  // remote configuration has applied its own period by now
    sdk->switches.EnableAdBreak = true;
    sdk->switches.AdBreakTimer = 60;
    int first = 0;
    int second = 0;
    sdk->setAdBreakCallBack([&] { ++first; }, false);
    StepSeconds(30);
    sdk->setAdBreakCallBack([&] { ++second; }, false);
    StepSeconds(31);  // past the first timer's 60 s: it must not call anything
    EXPECT_EQ(second, 0);
    StepSeconds(29.1);
    EXPECT_EQ(second, 1);
    sdk->stopAdBreakLogic();
    StepSeconds(200);
    // The first timer ended when the second began, and the stop ended the second.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
