/*
 * Checks the simulated store's rating flow, which has two steps: a request yields an information
 * object, and a launch uses it up. Both answer on a later frame, so tests step before reading.
 * requestReply scripts a request that fails, stays silent or answers twice, and the store's
 * counters and records show what took place.
 */
#include "platform/vendors/play/ReviewManager.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

using vendors::Reply;
using vendors::play::ReviewErrorCode;

class ReviewManagerTest : public EngineTest {
  protected:
    vendors::play::ReviewManager& store() { return eng->Service<vendors::play::ReviewManager>(); }
};

TEST_F(ReviewManagerTest, ARequestAnswersOnALaterFrameWithInformationForOneLaunch) {
    auto request = store().RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    StepFrames(1);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
    ASSERT_TRUE(request->GetResult());

    // Set before the launch, which records it as the player's rating.
    store().playerStars = 4;
    auto launch = store().LaunchReviewFlow(request->GetResult());
    StepFrames(1);
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(store().launchesShown(), 1);
    ASSERT_EQ(store().ratings().size(), 1u);
    EXPECT_EQ(store().ratings()[0], 4);

    // The same information a second time is an invalid request.
    auto again = store().LaunchReviewFlow(request->GetResult());
    StepFrames(1);
    EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
    // The refused launch put nothing on screen, so the count stays where it was.
    EXPECT_EQ(store().launchesShown(), 1);
}

TEST_F(ReviewManagerTest, ScriptedRequestsFailOrNeverAnswer) {
    store().requestReply = Reply::Failing();
    store().failureCode = ReviewErrorCode::PlayStoreNotFound;
    auto failed = store().RequestReviewFlow();
    StepFrames(1);
    EXPECT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->Error(), ReviewErrorCode::PlayStoreNotFound);
    // A failed request carries no information, so there is nothing to launch with.
    EXPECT_FALSE(failed->GetResult());

    store().requestReply = Reply::Never();
    auto silent = store().RequestReviewFlow();
    StepSeconds(60);
    EXPECT_FALSE(silent->IsDone());
    // Requests are counted when made, whether they failed or went unanswered.
    EXPECT_EQ(store().requests(), 2);
}

TEST_F(ReviewManagerTest, AStoreThatAnswersTwiceChangesNothingTheSecondTime) {
    store().requestReply = Reply::Twice();
    auto request = store().RequestReviewFlow();
    // Three frames let the second answer arrive as well. The launch below then works, so that
    // answer did not use up the information.
    StepFrames(3);
    auto info = request->GetResult();
    ASSERT_TRUE(info);
    auto launch = store().LaunchReviewFlow(info);
    StepFrames(2);
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
}

TEST_F(ReviewManagerTest, RecordsStayBounded) {
    store().requestReply = Reply::Never();
    // None of these is ever answered. The call records are cut to kKeptRecords while the separate
    // counter still reaches 200.
    for (int i = 0; i < 200; ++i) store().RequestReviewFlow();
    EXPECT_EQ(store().calls().size(), vendors::play::ReviewManager::kKeptRecords);
    EXPECT_EQ(store().requests(), 200);
}

}  // namespace
