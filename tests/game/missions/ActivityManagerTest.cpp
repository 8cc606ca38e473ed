/*
 * Follows a mission through ActivityManager: the wait, the offer, the acceptance, the end by
 * success or failure, and the wait for the next offer. The tests act through the HUD as a player
 * would and step game time, then read the panels, the saved mission number, the coins and the
 * logged progression events. The saved number in GameData links the rounds: it picks the mission
 * to offer, moves on after a success and stays after a failure. IsInMission is set by the offer
 * itself, before anyone accepts.
 */
#include "game/missions/ActivityManager.h"

#include <set>

#include "platform/vendors/firebase/RemoteConfig.h"
#include "support/MissionFixture.h"

namespace {

class ActivityManagerTest : public MissionTest {};

TEST_F(ActivityManagerTest, OffersTheSavedMissionAfterTheAskTime) {
    // The saved number is a position in the list, so 1 means the second mission, named "Mission
    // 1".
    GameData::SetCurrentActivity(1);
    BuildMissions(3)->InIt();
    // The 30 is the compiled-in MissionAskTime, logged when the wait begins.
    EXPECT_TRUE(Logged("AdBreakTime-----30"));
    StepSeconds(29.9);
    EXPECT_FALSE(Shown("AskMissionPanel"));
    EXPECT_FALSE(missions->IsInMission);
    StepSeconds(0.1);
    EXPECT_TRUE(Shown("AskMissionPanel"));
    EXPECT_TRUE(missions->IsInMission);
    EXPECT_EQ(missions->CurrentActivity.get(), missions->Activites[1].activity.get());
    EXPECT_EQ(hud->missionPanels.ActivityIndex, 1);
    EXPECT_EQ(hud->missionPanels.CurrentActivity.LevelName, "Mission 1");
}

TEST_F(ActivityManagerTest, TheAskTimeIsTheRemoteValue) {
    // Served before InIt, since the wait started there already has to use the new value.
    ServeRemote({{"MissionAskTime", std::int64_t{5}}});

    BuildMissions(1)->InIt();
    EXPECT_TRUE(Logged("AdBreakTime-----5"));
    StepSeconds(4.9);
    EXPECT_FALSE(Shown("AskMissionPanel"));
    StepSeconds(0.1);
    EXPECT_TRUE(Shown("AskMissionPanel"));
}

TEST_F(ActivityManagerTest, AcceptingStartsTheMissionAndReportsItsPosition) {
    BuildMissions(2)->InIt();
    StepSeconds(30);
    hud->AcceptMission();
    // The 0 in the event is the mission's position in the list.
    EXPECT_TRUE(Logged(Progression("LevelStart:Classic:0: NotApplicable")));
    StepFrames(1);
    hud->ContinueFromObjectivePanel();
    StepFrames(1);
    EXPECT_TRUE(missions->Activites[0].activity->gameObject().activeSelf());
    // A mission object first woken by the acceptance switches itself off and
    // comes on with the second switch-on, so In_It fires once.
    EXPECT_EQ(inIts, std::vector<int>{0});
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(ActivityManagerTest, CompletionPaysSavesAndOffersTheNextAfterTheDelay) {
    GameData::SetPlayerCoins(50);
    BuildMissions(3)->InIt();
    StepSeconds(30);
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    StepFrames(1);
    missions->CurrentActivityComplete();
    EXPECT_TRUE(Logged(Progression("LevelComplete:Classic:0: NotApplicable")));
    EXPECT_EQ(GameData::CurrentActivity(), 1);
    // 50 coins plus the reward of 100.
    EXPECT_EQ(GameData::PlayerCoins(), 150);
    EXPECT_TRUE(Shown("MissionCompletePanel"));
    EXPECT_EQ(hud->missionPanels.Rewardtext->text(), "100");
    EXPECT_FALSE(missions->IsInMission);

    // The doubled reward for a watched video.
    hud->DoubleMissionCompleteRewardCoins();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->sub, "Double_TaskReward");
    // Ends the ad as watched. The reward is paid a second time, 150 + 100 = 250, and the panel
    // shows the doubled sum of 200.
    LastAd()->complete();
    EXPECT_EQ(GameData::PlayerCoins(), 250);
    EXPECT_EQ(hud->missionPanels.Rewardtext->text(), "$200");
    hud->OffCompletePanel();
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_FALSE(missions->Activites[0].activity->gameObject().activeSelf());

    // No frame has been stepped since the completion, so the whole 30 seconds still lie ahead.
    StepSeconds(29.9);
    EXPECT_FALSE(Shown("AskMissionPanel"));
    StepSeconds(0.1);
    EXPECT_TRUE(Shown("AskMissionPanel"));
    EXPECT_EQ(hud->missionPanels.CurrentActivity.LevelName, "Mission 1");
}

TEST_F(ActivityManagerTest, CompletingTheLastMissionNeverPicksTheLastAgain) {
    std::set<int> picked;
    // Position 2 is the last of three, so the next one is drawn from 0 and 1. With even draws, 24
    // runs that all give the same number would be about a 1 in 8 million event.
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE(run);
        // A seed for each run varies the draws and still gives the same sequence whenever the test
        // is run.
        eng->random().Seed(static_cast<std::uint64_t>(run));
        GameData::SetCurrentActivity(2);
        // From the second run on, the panel and the manager of the run before must go before
        // another manager is built.
        if (missions) {
            hud->OffCompletePanel();
            eng->Objects().Destroy(&missions->gameObject());
            StepFrames(1);
        }
        BuildMissions(3)->InIt();
        StepSeconds(30);
        ASSERT_EQ(hud->missionPanels.CurrentActivity.LevelName, "Mission 2");
        hud->AcceptMission();
        hud->ContinueFromObjectivePanel();
        missions->CurrentActivityComplete();
        EXPECT_TRUE(Logged(Progression("LevelComplete:Classic:2: NotApplicable")));
        picked.insert(GameData::CurrentActivity());
    }
    EXPECT_EQ(picked, (std::set<int>{0, 1}));
}

TEST_F(ActivityManagerTest, AListOfOneMissionAlwaysOffersThatOne) {
    BuildMissions(1)->InIt();
    // With a single mission there is no other to draw, so leaving out the last one must not leave
    // the choice empty; position 0 comes back in each round.
    for (int round = 0; round < 3; ++round) {
        StepSeconds(30);
        ASSERT_TRUE(Shown("AskMissionPanel")) << round;
        hud->AcceptMission();
        hud->ContinueFromObjectivePanel();
        StepFrames(1);
        missions->CurrentActivityComplete();
        EXPECT_EQ(GameData::CurrentActivity(), 0);
        hud->OffCompletePanel();
    }
}

// No mission carries such a value: nothing is offered, and a busted run
// then reports no failed level either.
TEST_F(ActivityManagerTest, ASavedValueOutsideTheListOffersNothing) {
    // 7 is far outside, 3 is one past the end of a list of three, and -2 lies below it. The saved
    // number is left as it was and not pulled into range.
    for (int saved : {7, 3, -2}) {
        SCOPED_TRACE(saved);
        GameData::SetCurrentActivity(saved);
        if (missions) {
            eng->Objects().Destroy(&missions->gameObject());
            StepFrames(1);
        }
        log.Clear();
        BuildMissions(3)->InIt();
        // Twice the ask time, long enough for a second attempt to show in the log.
        StepSeconds(60);
        EXPECT_FALSE(Shown("AskMissionPanel"));
        EXPECT_EQ(GameData::CurrentActivity(), saved);
        EXPECT_EQ(LinesWith("AdBreakTime-----"), 1) << "the routine tried again";
        EXPECT_EQ(LinesWith("ActivityManager"), 0);
    }
    // Being caught still shows its panel, but with no mission on offer there is no level to report
    // as failed.
    hud->CaughtPlayer();
    EXPECT_TRUE(Shown("BustedPanel"));
    EXPECT_EQ(LinesWith("ProgressionEvent::"), 0);
}

TEST_F(ActivityManagerTest, EachFailureCodeIsReportedAndTheSameMissionComesBack) {
    struct Case {
        int code;
        const char* reported;  // empty: not reported
    };
    // The code picks the reason in the event. Code 3 has none, so no event is sent, yet the
    // failure itself still runs its full course.
    const Case cases[] = {
        {0, "LevelFailed:Classic:1: OutOfTime"},
        {1, "LevelFailed:Classic:1: OutOfHealth"},
        {2, "LevelFailed:Classic:1: OutOfMoves"},
        {3, ""},
    };
    GameData::SetCurrentActivity(1);
    BuildMissions(2)->InIt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.Clear();
        // Each round waits the full 30 seconds anew, and the saved number is still 1, so the same
        // mission is offered again.
        StepSeconds(30);
        ASSERT_TRUE(missions->IsInMission);
        hud->AcceptMission();
        hud->ContinueFromObjectivePanel();
        int failures = 0;
        // Listeners already there are removed, and so is the counter of the round before, whose
        // captured variable no longer exists.
        missions->Activites[1].activity->Level_Failed.Clear();
        missions->Activites[1].activity->Level_Failed.Add([&failures] { ++failures; });
        missions->CurrentActivityFailed("You Lost The Van", c.code, false);
        if (*c.reported) {
            EXPECT_TRUE(Logged(Progression(c.reported)));
        } else {
            EXPECT_EQ(LinesWith("ProgressionEvent::LevelFailed"), 0);
        }
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(missions->IsInMission);
        EXPECT_TRUE(Shown("MissionFailPanel"));
        EXPECT_EQ(hud->missionPanels.FailReasonText->text(), "You Lost The Van");
        EXPECT_EQ(GameData::CurrentActivity(), 1);
        hud->OffFailPanel();
    }
}

TEST_F(ActivityManagerTest, BustedWhileOfferedReportsAndOffersNothingMore) {
    BuildMissions(2)->InIt();
    StepSeconds(30);
    hud->RejectMission();  // the offer stays "in mission"
    EXPECT_TRUE(missions->IsInMission);
    hud->CaughtPlayer();
    // Being caught is reported with the reason of code 2, and as IsInMission is still set by the
    // offer, the rejected mission counts as failed.
    EXPECT_TRUE(Logged(Progression("LevelFailed:Classic:0: OutOfMoves")));
    EXPECT_FALSE(Shown("MissionFailPanel"));
    EXPECT_TRUE(Shown("BustedPanel"));
    log.Clear();
    // Four full ask times. The log was cleared just before, so the count covers only waits that
    // start after the arrest.
    StepSeconds(120);
    // The rejection's own routine still offers once; nothing after the
    // busted failure does.
    EXPECT_EQ(LinesWith("AdBreakTime-----"), 0);
}

TEST_F(ActivityManagerTest, ARunEndsOnceEvenWithACountdownRunning) {
    BuildMissions(1)->InIt();
    StepSeconds(30);
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    // Five seconds are left on the clock when the player dies; the ten seconds stepped below would
    // let it run out if it had not been stopped.
    countdown->StartAITimer(5);
    hud->LevelFailed();  // the player died
    EXPECT_TRUE(Logged(Progression("LevelFailed:Classic:0: OutOfHealth")));
    EXPECT_FALSE(countdown->isRunning);
    // A second failure after the end of the run is not news.
    missions->CurrentActivityFailed("OUT OF TIME", 0, false);
    StepSeconds(10);
    // One line for two failures: the second call came after the run was over and changed nothing.
    EXPECT_EQ(LinesWith("ProgressionEvent::LevelFailed"), 1);
    EXPECT_FALSE(Shown("MissionFailPanel"));
}

TEST_F(ActivityManagerTest, RejectingOffersTheSameMissionAfterAnotherFullDelay) {
    BuildMissions(2)->InIt();
    StepSeconds(30);
    hud->RejectMission();
    EXPECT_FALSE(Shown("AskMissionPanel"));
    // The rejection starts a new wait of 30 seconds and leaves the saved number at 0, so the offer
    // is the same.
    StepSeconds(29.9);
    EXPECT_FALSE(Shown("AskMissionPanel"));
    StepSeconds(0.1);
    EXPECT_TRUE(Shown("AskMissionPanel"));
    EXPECT_EQ(hud->missionPanels.CurrentActivity.LevelName, "Mission 0");
}

}  // namespace
