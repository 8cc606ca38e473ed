/*
 * Checks the mission countdown: the text it shows, the warning sound near the end, and what
 * stopping it or running out sets off. The fixture adds a music manager with a timer sound and
 * counts the end events, so a test can tell a stopped countdown from one that ran out. Tests that
 * need a mission to fail build one first; the last runs without.
 */
#include "game/missions/TimeCountDownManager.h"

#include "game/BGMusicManager.h"
#include "platform/media/AudioSource.h"
#include "support/MissionFixture.h"

namespace {

class TimeCountDownManagerTest : public MissionTest {
  protected:
    TimeCountDownManagerTest() {
        eng->Objects().BeginBuild();
        engine::GameObject* root = eng->CreateObject("BGMusicManager");
        auto* music = root->AddComponent<BGMusicManager>();
        timer = eng->CreateObject("SfxTimerSource", root)->AddComponent<media::AudioSource>();
        // Looping keeps the source playing until it is stopped, and with play on awake off, a
        // playing source means that the countdown started it.
        timer->SetLoop(true);
        timer->SetPlayOnAwake(false);
        timer->SetClip(std::make_shared<const media::AudioClip>("timer_tick", 1.f));
        music->SfxTimerSource = timer;
        eng->Objects().EndBuild();
        countdown->onTimeEnd.Add([this] { ++timeEnds; });
    }
    std::string Text() const { return countdown->timerText->text(); }
    bool PanelShown() const { return countdown->CountDownPanel->activeSelf(); }

    media::AudioSource* timer = nullptr;
    int timeEnds = 0;
};

TEST_F(TimeCountDownManagerTest, ShowsMinutesAndSecondsAndWarnsFromFifteenSeconds) {
    struct Case {
        int start;
        const char* shown;
        bool warnsAtOnce;
    };
    // 75 is 1 x 60 + 15. Minutes are not carried into hours, so 6000 shows as 100:00, and a
    // negative start shows zero without a warning. Only 5 lies within the last fifteen seconds.
    const Case cases[] = {
        {75, "01:15", false}, {5, "00:05", true}, {6000, "100:00", false}, {-8, "00:00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        countdown->StartAITimer(c.start);
        EXPECT_EQ(Text(), c.shown);
        EXPECT_TRUE(PanelShown());
        StepFrames(1);
        EXPECT_EQ(timer->isPlaying(), c.warnsAtOnce);
        countdown->StopTimer();
        EXPECT_FALSE(timer->isPlaying());
    }
}

TEST_F(TimeCountDownManagerTest, TheWarningStartsWhenTheTextShowsFifteen) {
    countdown->StartAITimer(20);
    // 15.1 seconds remain and show as 00:16: the text rounds up, so 00:15 and the warning both
    // come when exactly 15 are left.
    StepSeconds(4.9);
    EXPECT_EQ(Text(), "00:16");
    EXPECT_FALSE(timer->isPlaying());
    StepSeconds(0.1);
    EXPECT_EQ(Text(), "00:15");
    EXPECT_TRUE(timer->isPlaying());
}

TEST_F(TimeCountDownManagerTest, StoppingReportsNothingAndARestartRearmsTheWarning) {
    BuildMissions(1)->InIt();
    countdown->StartAITimer(10);
    StepSeconds(2);
    countdown->StopTimer();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(timer->isPlaying());
    // Well past the 8 seconds that were left, so a countdown still running unseen would have ended
    // and failed the mission.
    StepSeconds(20);
    EXPECT_EQ(timeEnds, 0);
    EXPECT_EQ(LinesWith("ProgressionEvent::LevelFailed"), 0);
    countdown->StartAITimer(10);
    StepFrames(1);
    EXPECT_TRUE(timer->isPlaying());
}

TEST_F(TimeCountDownManagerTest, ReachingZeroFailsTheMissionOutOfTime) {
    BuildMissions(1)->InIt();
    // Gives the mission time to be offered before it is accepted; after the failure, the same wait
    // brings the offer back.
    StepSeconds(30);
    hud->AcceptMission();
    hud->ContinueFromObjectivePanel();
    countdown->StartAITimer(3);
    StepSeconds(3);
    EXPECT_EQ(Text(), "00:00");
    EXPECT_EQ(timeEnds, 0);
    StepFrames(1);  // completes on the frame after it shows zero
    EXPECT_EQ(timeEnds, 1);
    EXPECT_FALSE(countdown->isRunning);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(timer->isPlaying());
    EXPECT_TRUE(Logged(Progression("LevelFailed:Classic:0: OutOfTime")));
    EXPECT_TRUE(Shown("MissionFailPanel"));
    EXPECT_EQ(hud->missionPanels.FailReasonText->text(), "OUT OF TIME");
    StepSeconds(30);
    EXPECT_TRUE(Shown("AskMissionPanel"));
}

TEST_F(TimeCountDownManagerTest, WithoutAMissionManagerTheEndOnlyFiresItsEvent) {
    countdown->StartAITimer(1);
    // The extra tenth of a second covers the frame between showing zero and completing.
    StepSeconds(1.1);
    EXPECT_EQ(timeEnds, 1);
    EXPECT_EQ(LinesWith("ProgressionEvent"), 0);
}

}  // namespace
