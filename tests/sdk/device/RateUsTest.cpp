/*
 * Drives the rate-us dialog and the store review behind it from the outside: the tests tap buttons
 * by name, step simulated time, then check log lines, analytics events, the saved
 * "userhasreviewed" value and the store's counters. Two entry points are exercised:
 * sdk->ShowRateUsDialog(level), which applies the level, the switches and the saved mark, and
 * review().ShowRateUsDialog(), which takes no level and goes straight to the store launch. The
 * store's review is requested while the SDK initialises, so whatever shapes that request has to be
 * set before ReadyForReview runs. What shapes only the launch can be set after it.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/max/BannerPosition.h"
#include "sdk/device/SdkDialogsFixture.h"

namespace {

using vendors::Reply;

class RateUsTest : public SdkDialogsFixture {
  protected:
    // The SDK started, the review on and requested at initialisation.
    Tallyra* ReadyForReview(int dialogType = 1) {
        // The switches go in between Started() and initTallyra because initialisation reads
        // EnableInAppReview to decide whether to request a review. The level is fixed at 3, so
        // ShowRateUsDialog(3) matches in the tests below. The two frames let a request that is
        // answered at once complete, and clearing the log keeps startup lines from satisfying a
        // later Logged check.
        Tallyra* sdk = Started();
        review().EnableInAppReview = true;
        review().ReviewDialogType = dialogType;
        sdk->setbyPassCutomRateUsDialog(false);
        sdk->setUserReviewLevelNo(3);
        sdk->initTallyra(vendors::admob::AdPosition::Top, vendors::max::BannerPosition::TopCenter,
                         false);
        StepFrames(2);
        log.Clear();
        return sdk;
    }
};

TEST_F(RateUsTest, TheDialogOpensAtTheConfiguredLevelOnly) {
    Tallyra* sdk = ReadyForReview();
    EXPECT_FALSE(sdk->ShowRateUsDialog(4));
    EXPECT_TRUE(Logged(T("Level Not Matched.Rating Dialog will not be shown.4/3")));
    EXPECT_FALSE(Shown("RateUsDialog"));

    EXPECT_TRUE(sdk->ShowRateUsDialog(3));
    EXPECT_TRUE(Logged(T("Review System is Enabled. Starting Review Logic.")));
    EXPECT_TRUE(Logged(T("Level Matched.Trying to Show Rating Dialog")));
    EXPECT_TRUE(Shown("RateUsDialog"));
}

TEST_F(RateUsTest, RefusedWhenReviewedBeforeOrSwitchedOffOrWithoutADialog) {
    Tallyra* sdk = ReadyForReview();
    // Level 3 matches here, so the refusal can only come from the saved mark. The value lives in
    // the fixture's in-memory store and does not reach other tests.
    engine::Prefs::SetInt("userhasreviewed", 1);
    EXPECT_FALSE(sdk->ShowRateUsDialog(3));
    EXPECT_TRUE(Logged(T("Cannot Show Review, Already done by User.")));

    // Each earlier cause is undone before the next is set, so every refusal has a single reason.
    engine::Prefs::SetInt("userhasreviewed", 0);
    review().EnableInAppReview = false;
    EXPECT_FALSE(sdk->ShowRateUsDialog(3));
    EXPECT_TRUE(Logged(T("Review System is Disabled.")));

    // Nothing opened is not reported as opened.
    review().EnableInAppReview = true;
    sdk->scene.RateUsDialog = nullptr;
    EXPECT_FALSE(sdk->ShowRateUsDialog(3));
}

struct VariantCase {
    const char* name;
    int dialogType;
    engine::Device::Orientation orientation;
    // The one variant expected to be active; the other three must stay hidden.
    const char* shown;
};

// GoogleTest prints a failing case through this operator; without it the struct would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const VariantCase& c) {
    return os << c.name;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RateUsVariantTest : public RateUsTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(RateUsVariantTest, TheVariantFollowsTheTypeAndTheScreen) {
    const VariantCase& c = GetParam();
    Tallyra* sdk = ReadyForReview(c.dialogType);
    // Set after initialisation and before the dialog opens, so the variant has to follow the
    // screen as it is at opening.
    eng->device().orientation = c.orientation;
    ASSERT_TRUE(sdk->ShowRateUsDialog(3));
    for (const char* variant : {"RateUsLandscapeType1", "RateUsPortraitType1",
                                "RateUsLandscapeType2", "RateUsPortraitType2"}) {
        // All four variants are checked, so a second one left open fails too. For type 7 in
        // portrait only RateUsPortraitType2 compares equal. The std::string makes this a
        // comparison of text, not of pointers.
        EXPECT_EQ(Shown(variant), std::string(variant) == c.shown) << variant;
    }
}

// The cases pin the groupings: both AutoRotation and LandscapeRight take the landscape variant,
// PortraitUpsideDown takes the portrait one, and type 7 falls to the type 2 panels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateUsVariantTest,
    ::testing::Values(VariantCase{"Type1Landscape", 1, engine::Device::Orientation::LandscapeLeft,
                                  "RateUsLandscapeType1"},
                      VariantCase{"Type1LandscapeRight", 1,
                                  engine::Device::Orientation::LandscapeRight,
                                  "RateUsLandscapeType1"},
                      VariantCase{"Type1Auto", 1, engine::Device::Orientation::AutoRotation,
                                  "RateUsLandscapeType1"},
                      VariantCase{"Type1UpsideDown", 1,
                                  engine::Device::Orientation::PortraitUpsideDown,
                                  "RateUsPortraitType1"},
                      VariantCase{"Type2Portrait", 2, engine::Device::Orientation::Portrait,
                                  "RateUsPortraitType2"},
                      VariantCase{"AnyOtherTypePortrait", 7, engine::Device::Orientation::Portrait,
                                  "RateUsPortraitType2"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the cases below good implies rated: a good rating is expected to send both UserRatedInGame
// and GoodRatingGiven.
struct StarsCase {
    int stars;  // 0: none chosen
    bool rated;
    bool good;
};

std::ostream& operator<<(std::ostream& os, const StarsCase& c) {
    return os << c.stars << " stars";
}

class RateUsStarsTest : public RateUsTest, public ::testing::WithParamInterface<StarsCase> {};

// Each count of stars has its own road: none closes quietly, one to three
// thank the player, four and five go on to the store review.
TEST_P(RateUsStarsTest, EachStarCountTakesItsRoad) {
    const StarsCase& c = GetParam();
    Tallyra* sdk = ReadyForReview(1);
    eng->device().orientation = engine::Device::Orientation::Portrait;
    ASSERT_TRUE(sdk->ShowRateUsDialog(3));
    // With 0 stars nothing is tapped, and the dialog is closed with no choice made.
    if (c.stars > 0) {
        ASSERT_TRUE(Tap("Star" + std::to_string(c.stars)));
    }
    // The filled stars are those below the chosen count.
    for (int i = 1; i <= 5; ++i) {
        engine::GameObject* star = eng->Objects().Find("Star" + std::to_string(i));
        ASSERT_NE(star, nullptr);
        // The star's first child is its filled image, judged by its own active flag. With 3
        // chosen, stars 1 to 3 are filled and 4 and 5 are not.
        EXPECT_EQ(star->transform().children().at(0)->activeSelf(), i <= c.stars) << i;
    }
    // In this dialog the same button closes without a rating and confirms a chosen one. With 4
    // stars it leads to one UserRatedInGame, one GoodRatingGiven, no BadRatingGiven, the mark at 1
    // and one store launch.
    ASSERT_TRUE(Tap("NotNowButton"));
    StepSeconds(1);

    EXPECT_FALSE(Shown("RateUsDialog"));
    EXPECT_EQ(Sent("UserRatedInGame"), c.rated ? 1 : 0);
    EXPECT_EQ(Sent("BadRatingGiven"), c.rated && !c.good ? 1 : 0);
    EXPECT_EQ(Sent("GoodRatingGiven"), c.good ? 1 : 0);
    EXPECT_EQ(engine::Prefs::GetInt("userhasreviewed", 0), c.rated ? 1 : 0);
    EXPECT_EQ(store().launchesShown(), c.good ? 1 : 0);
    EXPECT_EQ(Sent("inAppReviewDialogShown"), c.good ? 1 : 0);
}

// 3 and 4 sit on either side of the border between a bad and a good rating.
INSTANTIATE_TEST_SUITE_P(Stars, RateUsStarsTest,
                         ::testing::Values(StarsCase{0, false, false}, StarsCase{1, true, false},
                                           StarsCase{3, true, false}, StarsCase{4, true, true},
                                           StarsCase{5, true, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.stars) + "Stars";
                         });

TEST_F(RateUsTest, TheOneButtonDialogReviewsOrCancels) {
    Tallyra* sdk = ReadyForReview(2);
    ASSERT_TRUE(sdk->ShowRateUsDialog(3));
    ASSERT_TRUE(Tap("NotNowButton"));
    StepFrames(2);
    EXPECT_EQ(Sent("UserCancelledRating"), 1);
    // Cancelling leaves the mark at 0, which is why the same level can open the dialog again
    // below.
    EXPECT_EQ(engine::Prefs::GetInt("userhasreviewed", 0), 0);

    ASSERT_TRUE(sdk->ShowRateUsDialog(3));
    ASSERT_TRUE(Tap("ReviewButton"));
    StepSeconds(1);
    EXPECT_FALSE(Shown("RateUsDialog"));
    EXPECT_EQ(Sent("UserRatedInGame"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("userhasreviewed", 0), 1);
    EXPECT_EQ(store().launchesShown(), 1);
}

TEST_F(RateUsTest, TheDirectRoadLaunchesTheStoreReviewWithoutMarkingTheReview) {
    Tallyra* sdk = ReadyForReview();
    // ReadyForReview turns this off, so it is switched on afterwards; it is read when the dialog
    // is asked for.
    sdk->switches.byPassCutomRateUsDialog = true;
    EXPECT_TRUE(sdk->ShowRateUsDialog(3));
    StepSeconds(1);
    EXPECT_FALSE(Shown("RateUsDialog"));
    EXPECT_EQ(store().launchesShown(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("userhasreviewed", 0), 0);
}

// ---- the store review

TEST_F(RateUsTest, TheStoreReviewLaunchesOncePerRun) {
    ReadyForReview();
    EXPECT_EQ(store().requests(), 1);
    EXPECT_TRUE(review().ShowRateUsDialog());
    StepSeconds(1);
    EXPECT_TRUE(Logged(T("inAppReviewDialog: Tyring to launch Review Dialog.")));
    EXPECT_TRUE(Logged(T("inAppReviewDialog Showing")));
    EXPECT_EQ(Sent("inAppReviewDialogShown"), 1);

    // The first launch used up the review and no new one is requested, so both counters stay at 1.
    EXPECT_FALSE(review().ShowRateUsDialog());
    EXPECT_TRUE(
        Logged(T("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null "
                 "because it has Failed or Shown once.")));
    EXPECT_EQ(store().launchesShown(), 1);
    EXPECT_EQ(store().requests(), 1);
}

TEST_F(RateUsTest, ALaunchBeforeTheRequestIsAnsweredIsRefused) {
    // Must precede ReadyForReview, which makes the request. Only two frames have passed at the
    // first ask, far short of the 10 s answer. That refusal does not use the review up: the ask
    // after 11 s succeeds.
    store().requestReply = Reply::After(10);
    ReadyForReview();
    EXPECT_FALSE(review().ShowRateUsDialog());
    StepSeconds(11);
    EXPECT_TRUE(review().ShowRateUsDialog());
}

TEST_F(RateUsTest, ARequestThatFailsLeavesNothingToLaunch) {
    store().requestReply = Reply::Failing(1.0);
    store().failureCode = vendors::play::ReviewErrorCode::PlayStoreNotFound;
    ReadyForReview();
    StepSeconds(2);
    EXPECT_TRUE(Logged(T("inAppReviewDialog Error While Loading.: PlayStoreNotFound")));
    EXPECT_FALSE(review().ShowRateUsDialog());
}

TEST_F(RateUsTest, AFailedLaunchIsReportedAndUsesTheReviewUp) {
    ReadyForReview();
    // Set after the request has been answered, so only the launch fails. The call still returns
    // true, since it reports that a launch began; the failure arrives later through the log and
    // the event.
    store().launchReply = Reply::Failing();
    EXPECT_TRUE(review().ShowRateUsDialog());
    StepSeconds(1);
    EXPECT_TRUE(Logged(T("inAppReviewDialog Error While Showing..: ErrorUnknown")));
    EXPECT_EQ(Sent("inAppReviewDialogFailed"), 1);
    // The review is used up: the next ask has none to show.
    EXPECT_FALSE(review().ShowRateUsDialog());
}

TEST_F(RateUsTest, SwitchedOffTheFlowIsNeverRequestedAndEveryLaunchRefused) {
    // ReadyForReview would switch the review on before initialising, so this test does its own
    // setup with it off.
    Tallyra* sdk = Started();
    review().EnableInAppReview = false;
    sdk->initTallyra(vendors::admob::AdPosition::Top, vendors::max::BannerPosition::TopCenter,
                     false);
    StepFrames(2);
    EXPECT_EQ(store().requests(), 0);
    EXPECT_FALSE(review().ShowRateUsDialog());
    EXPECT_TRUE(Logged(T("Cannot Show inApp Review its Disabled.")));
}

// A launch the store never answers still releases the open-ad pause 15 s on.
TEST_F(RateUsTest, AnUnansweredLaunchReleasesTheOpenAdPause) {
    Tallyra* sdk = ReadyForReview();
    store().launchReply = Reply::Never();
    EXPECT_TRUE(review().ShowRateUsDialog());
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    // The launch app-open ad may close meanwhile, and its return to the app
    // restarts the 15 s release; two releases' time is the bound.
    EXPECT_TRUE(StepUntil([&] { return !sdk->isOpenAdsPaused(); }, 31));
}

// A refused launch pauses open ads and releases nothing: the pause lasts
// until the player's next return to the app, which starts the 15 s release.
TEST_F(RateUsTest, ARefusedLaunchKeepsOpenAdsPausedUntilTheNextReturn) {
    Tallyra* sdk = ReadyForReview();
    ASSERT_TRUE(review().ShowRateUsDialog());
    // Every release started so far (the launch ad's, the review's) runs out.
    ASSERT_TRUE(StepUntil([&] { return !sdk->isOpenAdsPaused(); }, 31));
    EXPECT_FALSE(review().ShowRateUsDialog());  // used up
    // Four times the 15 s release, which shows that no release is running.
    StepSeconds(60);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    // Cleared so that the line checked below can only come from this return to the app.
    log.Clear();
    eng->SetFocus(false);
    StepSeconds(1);
    eng->SetFocus(true);
    EXPECT_TRUE(Logged(T("Cannot Show Open Ads because they are Temporarily Disabled.")));
    // 14.9 s and then 0.2 s more bracket the 15 s release: still paused just before it, released
    // by 15.1 s. The margin of 0.1 s is about six frames at 60 a second.
    StepSeconds(14.9);
    EXPECT_TRUE(sdk->isOpenAdsPaused());
    StepSeconds(0.2);
    EXPECT_FALSE(sdk->isOpenAdsPaused());
}

}  // namespace
