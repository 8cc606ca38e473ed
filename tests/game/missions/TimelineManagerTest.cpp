/*
 * Runs a 20-second cutscene through the manager, controller and player, and checks what is shown,
 * how a skip seeks and what is put back at the end. The constructor builds the whole scene with
 * the cutscene switched off, and Begin() switches it on and plays it. Start and end events raise
 * two counters, and the stopped signal switches the cutscene object off. Skips come either
 * straight through the controller or through the manager's panel and a rewarded video, whose
 * outcome the test decides by calling the recorded request's callbacks.
 */
#include "game/missions/TimelineManager.h"

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/missions/TimelineController.h"
#include "game/missions/TimelineEvents.h"
#include "platform/media/CameraBrain.h"
#include "platform/media/TimelinePlayer.h"
#include "platform/media/VirtualCamera.h"
#include "support/MissionFixture.h"

namespace {

// The numbers serve the tests: the player moves 40 units in 20 s, so 2 per second, and the second
// subtitle starts at 19.6, just after the 19.5 a skip seeks to, so that its text proves the tail
// really plays.
const char* kTwentySeconds = R"({
  "name": "Docks", "duration": 20,
  "tracks": [
    {"kind": "subtitle", "stream": "Subtitle",
     "clips": [{"start": 0, "end": 10, "text": "The boat comes in at dawn."},
               {"start": 19.6, "end": 20, "text": "Go."}]},
    {"kind": "animation", "stream": "Player",
     "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 20, "position": [0, 0, 40]}]},
    {"kind": "camera", "stream": "Camera",
     "clips": [{"start": 0, "end": 20, "camera": "Cameras/Shot"}]}
  ]})";

class TimelineManagerTest : public MissionTest {
  protected:
    // The objects are made and wired between BeginBuild and EndBuild, so the components have their
    // references before they wake.
    TimelineManagerTest() {
        eng->Objects().BeginBuild();
        player = eng->CreateObject("Player");
        auto* brainObject = eng->CreateObject("Main Camera");
        brain = brainObject->AddComponent<media::CameraBrain>();
        auto* game = eng->CreateObject("GameManager")->AddComponent<GameManager>();
        game->Player = player;
        game->BrainCamera = brain;
        auto* gameCam = eng->CreateObject("OnFoot")->AddComponent<media::VirtualCamera>();
        // This camera gives the shot a rival, so the brain reporting "Shot" means the cutscene's
        // camera won over it.
        gameCam->priority = 20;

        auto* managerObject = eng->CreateObject("TimelineManager");
        manager = managerObject->AddComponent<QZ::TimelineManager>();
        skip = eng->CreateObject("SkipButton")->AddComponent<ui::Button>();
        skipAd = eng->CreateObject("SkipButtonWithAd")->AddComponent<ui::Button>();
        skip->gameObject().SetActive(false);
        skipAd->gameObject().SetActive(false);
        bars = eng->CreateObject("CinematicBars");
        bars->SetActive(false);
        subtitle = eng->CreateObject("Subtitle")->AddComponent<ui::Text>();
        subtitle->gameObject().SetActive(false);
        manager->SkipButton = skip;
        manager->SkipButtonWithAd = skipAd;
        manager->CinematicBars = bars;
        manager->SubtitleText = subtitle;

        cutscene = eng->CreateObject("Cutscene");
        // Stays off until Begin(), so the single frame stepped below starts no timeline.
        cutscene->SetActive(false);
        std::string problem;
        dir = cutscene->AddComponent<media::TimelinePlayer>();
        dir->asset =
            media::TimelineAsset::FromJson(nlohmann::json::parse(kTwentySeconds), &problem);
        controller = cutscene->AddComponent<TimelineController>();
        controller->Dir = dir;
        auto* events = cutscene->AddComponent<TimelineEvents>();
        cameras = eng->CreateObject("Cameras", cutscene);
        eng->CreateObject("Shot", cameras)->AddComponent<media::VirtualCamera>();
        // Starts off so that the tests can see the start event switch it on and the end switch it
        // off.
        cameras->SetActive(false);
        events->AllCameras = cameras;
        events->On_TimeLineStart.Add([this] { ++starts; });
        events->On_TimeLineEnd.Add([this] { ++ends; });
        // As the scene wires it: the end of the timeline switches it off.
        dir->stopped.Subscribe([this] { cutscene->SetActive(false); });
        eng->Objects().EndBuild();
        StepFrames(1);
    }

    // The scene goes before the counters its events reach.
    ~TimelineManagerTest() override { eng.reset(); }

    // The object has to be active before Play(), because it is built inactive and the stopped
    // handler also leaves it inactive.
    void Begin() {
        cutscene->SetActive(true);
        controller->Play();
    }

    engine::GameObject* player = nullptr;
    media::CameraBrain* brain = nullptr;
    QZ::TimelineManager* manager = nullptr;
    ui::Button* skip = nullptr;
    ui::Button* skipAd = nullptr;
    engine::GameObject* bars = nullptr;
    ui::Text* subtitle = nullptr;
    engine::GameObject* cutscene = nullptr;
    engine::GameObject* cameras = nullptr;
    media::TimelinePlayer* dir = nullptr;
    TimelineController* controller = nullptr;
    int starts = 0;
    int ends = 0;
};

TEST_F(TimelineManagerTest, PlayingBindsTheSharedTracksAndShowsThePresentation) {
    Begin();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(bars->activeSelf());
    EXPECT_TRUE(cameras->activeSelf());
    EXPECT_TRUE(subtitle->gameObject().activeSelf());
    EXPECT_EQ(subtitle->text(), "The boat comes in at dawn.");
    EXPECT_EQ(manager->CurrentTimeline.get(), controller);
    EXPECT_TRUE(skip->gameObject().activeSelf());
    EXPECT_FALSE(skipAd->gameObject().activeSelf());
    StepSeconds(1.0);
    EXPECT_EQ(brain->activeVirtualCamera()->name(), "Shot");
    EXPECT_NEAR(player->transform().position().z, 2.f, 1e-3);
    // The HUD is hidden for the cutscene.
    StepSeconds(0.5);
    EXPECT_FALSE(controls->gameObject().activeSelf());
}

TEST_F(TimelineManagerTest, TheRemoteValueChoosesTheRewardedSkipButton) {
    // Set before Begin(), since the choice of button is checked right after the start with no
    // frame in between.
    RemoteValues::SkipCutSceneOnRV = true;
    Begin();
    EXPECT_FALSE(skip->gameObject().activeSelf());
    EXPECT_TRUE(skipAd->gameObject().activeSelf());
}

TEST_F(TimelineManagerTest, AFreeSkipLeavesTheLastHalfSecondToPlay) {
    Begin();
    StepSeconds(2);
    controller->SkipTimeline();
    // 20 s less the half second left to play.
    EXPECT_DOUBLE_EQ(dir->time(), 19.5);
    EXPECT_FALSE(skip->gameObject().activeSelf());
    // Reaches 19.7, inside the "Go." clip and before the end. The 0.3 s below completes the half
    // second and fires the end event once.
    StepSeconds(0.2);
    EXPECT_EQ(subtitle->text(), "Go.");
    EXPECT_EQ(ends, 0);
    StepSeconds(0.3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bars->activeSelf());
    EXPECT_FALSE(skip->gameObject().activeSelf());
    EXPECT_FALSE(skipAd->gameObject().activeSelf());
    EXPECT_FALSE(cameras->activeSelf());
    // Gives the HUD time to fade back in, so both its active flag and its full alpha can be
    // checked.
    StepSeconds(0.5);
    EXPECT_TRUE(controls->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(controls->alpha(), 1.f);
}

TEST_F(TimelineManagerTest, ASkipForAVideoSeeksOnlyWhenTheRewardIsEarned) {
    RemoteValues::SkipCutSceneOnRV = true;
    Begin();
    StepSeconds(3);
    // Opening the panel pauses the player, so the two seconds that follow leave the time at 3.0.
    manager->SkipTimelinePanel(true);
    StepSeconds(2);
    EXPECT_NEAR(dir->time(), 3.0, 1e-6);
    manager->WatchVideoToSkip();
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->placement, Tallyra::Placeholders::GamePlay);
    EXPECT_EQ(LastAd()->sub, "Skip_CutScene");
    // Stands for a video watched to the end. Up to this call the time must not have moved, since
    // the seek is the reward.
    LastAd()->complete();
    // Seeks, and leaves the paused player paused.
    EXPECT_DOUBLE_EQ(dir->time(), 19.5);
    EXPECT_EQ(dir->state(), media::TimelinePlayer::State::Paused);
    // Closing the panel resumes play from 19.5, and half a second later the timeline reaches its
    // end.
    manager->SkipTimelinePanel(false);
    StepSeconds(0.5);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimelineManagerTest, NoVideoReadyResumesTheCutscene) {
    Begin();
    StepSeconds(3);
    manager->SkipTimelinePanel(true);
    manager->WatchVideoToSkip();
    // The failure callback resumes play from the same spot: the panel had paused the cutscene, and
    // without this it would stay stopped with no video to wait for.
    LastAd()->failed();
    EXPECT_EQ(dir->state(), media::TimelinePlayer::State::Playing);
    EXPECT_NEAR(dir->time(), 3.0, 1e-6);
}

TEST_F(TimelineManagerTest, WithoutAnAdFacadeTheSkipIsFree) {
    RemoveAds();
    Begin();
    // With no facade there is nobody to call back, so the seek happens within this call and no
    // request is recorded.
    manager->WatchVideoToSkip();
    EXPECT_TRUE(ads.empty());
    EXPECT_DOUBLE_EQ(dir->time(), 19.5);
}

TEST_F(TimelineManagerTest, AShortTimelineSkipsToItsStartNotBeforeIt) {
    std::string problem;
    // Replaced before Begin() so that the short timeline is the one that plays. Its skip point
    // would be 0.3 - 0.5 = -0.2, which has to be clamped to 0.
    dir->asset =
        media::TimelineAsset::FromJson(nlohmann::json::parse(R"({"duration": 0.3})"), &problem);
    Begin();
    StepFrames(3);
    manager->SkipTimeline();
    EXPECT_DOUBLE_EQ(dir->time(), 0.0);
    // The same limit is checked through the controller as well as through the manager.
    controller->SkipTimeline();
    EXPECT_DOUBLE_EQ(dir->time(), 0.0);
}

}  // namespace

namespace {

TEST_F(TimelineManagerTest, ACutsceneEndingAtOnceDoesNotLoseTheTouchControls) {
    // The hiding fade of the start must not finish after the showing fade of
    // the end and switch the controls off under a visible HUD.
    Begin();
    StepFrames(3);
    // Ends the timeline by switching its object off a few frames after the start, while the HUD is
    // still fading out.
    cutscene->SetActive(false);
    // Long enough for a leftover hiding fade to finish and show itself by switching the controls
    // off.
    StepSeconds(1.0);
    EXPECT_TRUE(controls->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(controls->alpha(), 1.f);
}

}  // namespace
