/*
 * Checks the simulated tracking prompt. A request's callback runs after a scripted delay, and
 * until then AuthorizationStatus reads 0, so tests step time between asking and reading. The first
 * answer is kept for later requests.
 */
#include "platform/vendors/tracking/TrackingTransparency.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

using vendors::tracking::TrackingTransparency;

class TrackingTransparencyTest : public EngineTest {
  protected:
    TrackingTransparency& att() { return eng->Service<TrackingTransparency>(); }
};

TEST_F(TrackingTransparencyTest, TheUsersAnswerComesLaterAndStays) {
    // This is the answer the user will give, not the current status, which stays 0 until the
    // answer arrives.
    att().status = 2;  // denied
    att().answerAfterSeconds = 1;
    std::vector<int> heard;
    att().RequestAuthorization([&](std::int32_t s) { heard.push_back(s); });
    EXPECT_EQ(att().AuthorizationStatus(), 0);
    StepSeconds(1.5);
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(att().AuthorizationStatus(), 2);

    // Asked again, the system answers what the user said the first time.
    att().status = 3;
    att().RequestAuthorization([&](std::int32_t s) { heard.push_back(s); });
    StepSeconds(1.5);
    EXPECT_EQ(heard, (std::vector<int>{2, 2}));
}

TEST_F(TrackingTransparencyTest, AUserWhoNeverAnswersLeavesItUndetermined) {
    att().answers = false;
    bool heard = false;
    att().RequestAuthorization([&](std::int32_t) { heard = true; });
    StepSeconds(10);
    EXPECT_FALSE(heard);
    EXPECT_EQ(att().AuthorizationStatus(), 0);
    // The request is on record even though its callback never runs.
    EXPECT_EQ(att().requests().size(), 1u);
}

}  // namespace
