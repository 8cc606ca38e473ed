/*
 * Plays a short cutscene read from JSON and checks its effect on the objects bound to its streams:
 * a text, an actor, a camera brain and some props. The fixture parses the document, builds the
 * scene, binds each stream by name and counts the player's stop and signal events. Tests then
 * play, step or seek, and compare the scene with what the document says for that time. A final
 * test feeds FromJson documents it has to refuse.
 */
#include "platform/media/TimelinePlayer.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/media/CameraBrain.h"
#include "platform/media/VirtualCamera.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

using media::TimelineAsset;
using media::TimelinePlayer;

// The times are chosen so that several things meet at 2: the shot changes, the second line starts,
// the props' clip ends and the actor arrives. No line is shown from 1.5 to 2 or after 3, and the
// Bang marker at 3.5 comes shortly before the end at 4.
const char* kCutscene = R"({
  "name": "Intro", "duration": 4,
  "tracks": [
    {"kind": "subtitle", "stream": "Subtitle",
     "clips": [{"start": 0, "end": 1.5, "text": "First line"},
               {"start": 2, "end": 3, "text": "Second line"}]},
    {"kind": "animation", "stream": "Player",
     "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 2, "position": [10, 0, 0]}]},
    {"kind": "camera", "stream": "Camera",
     "clips": [{"start": 0, "end": 2, "camera": "Cams/Wide"},
               {"start": 2, "end": 4, "camera": "Cams/Close"}]},
    {"kind": "activation", "stream": "Props", "clips": [{"start": 1, "end": 2}]},
    {"kind": "signal", "stream": "Cues", "markers": [{"time": 0, "name": "Begin"},
                                                      {"time": 3.5, "name": "Bang"}]}
  ]})";

class TimelinePlayerTest : public EngineTest {
  protected:
    TimelinePlayerTest() {
        std::string problem;
        asset = TimelineAsset::FromJson(nlohmann::json::parse(kCutscene), &problem);
        EXPECT_TRUE(asset) << problem;
        engine::GameObject* root = eng->CreateObject("Cutscene");
        player = root->AddComponent<TimelinePlayer>();
        player->asset = asset;
        // The document names its shots by path, as in Cams/Wide, and this object under the
        // player's own is where that path leads.
        engine::GameObject* cams = eng->CreateObject("Cams", root);
        wide = eng->CreateObject("Wide", cams)->AddComponent<media::VirtualCamera>();
        close = eng->CreateObject("Close", cams)->AddComponent<media::VirtualCamera>();
        gameCam = eng->CreateObject("Game")->AddComponent<media::VirtualCamera>();
        // The camera expected whenever the timeline does not hold the shot, so seeing it active
        // again shows that the shot was given back.
        gameCam->priority = 20;
        subtitle = eng->CreateObject("Subtitle")->AddComponent<ui::Text>();
        subtitle->SetText("before");
        actor = eng->CreateObject("Actor");
        props = eng->CreateObject("Props");
        brain = eng->CreateObject("Main Camera")->AddComponent<media::CameraBrain>();
        player->stopped.Subscribe([this] { ++stops; });
        player->signalled.Subscribe([this](const std::string& s) { signals.push_back(s); });
        EXPECT_TRUE(player->Bind("Subtitle", subtitle));
        EXPECT_TRUE(player->Bind("Player", actor));
        EXPECT_TRUE(player->Bind("Camera", brain));
        EXPECT_TRUE(player->Bind("Props", props));
        // The asset has no stream of this name, so the binding is refused.
        EXPECT_FALSE(player->Bind("Nobody", actor));
        StepFrames(1);
    }
    // The engine goes first: tearing down the scene stops the player, which
    // reaches the counters below.
    ~TimelinePlayerTest() override { eng.reset(); }

    std::shared_ptr<const TimelineAsset> asset;
    TimelinePlayer* player = nullptr;
    media::VirtualCamera* wide = nullptr;
    media::VirtualCamera* close = nullptr;
    media::VirtualCamera* gameCam = nullptr;
    media::CameraBrain* brain = nullptr;
    ui::Text* subtitle = nullptr;
    engine::GameObject* actor = nullptr;
    engine::GameObject* props = nullptr;
    int stops = 0;
    std::vector<std::string> signals;
};

TEST_F(TimelinePlayerTest, PlaysItsTracksOnGameTimeAndStopsAtTheEnd) {
    player->Play();
    EXPECT_EQ(player->state(), TimelinePlayer::State::Playing);
    // Play applies time 0 at once, without a step: the first line and the wide shot are on, the
    // Begin marker has fired, and the props are hidden because their clip starts only at 1.
    EXPECT_EQ(subtitle->text(), "First line");
    EXPECT_EQ(brain->activeVirtualCamera(), wide);
    EXPECT_FALSE(props->activeSelf());
    EXPECT_EQ(signals, std::vector<std::string>{"Begin"});

    StepSeconds(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
    // Halfway between the keys at 0 and 2 seconds, the actor is halfway from 0 to 10.
    EXPECT_NEAR(actor->transform().position().x, 5.f, 1e-3);
    EXPECT_TRUE(props->activeSelf());

    // Half speed: the timeline's clock is the game's.
    eng->Time().SetTimeScale(0.5f);
    // Two seconds at half speed add one, from 1 to 2. A clip holds its start but not its end, so
    // at 2 the close shot and the second line are on and the props are off.
    StepSeconds(2.0);
    EXPECT_NEAR(player->time(), 2.0, 1e-6);
    EXPECT_EQ(subtitle->text(), "Second line");
    EXPECT_EQ(brain->activeVirtualCamera(), close);
    EXPECT_FALSE(props->activeSelf());
    eng->Time().SetTimeScale(1.f);

    // This reaches 3.9, past the marker at 3.5 but short of the end at 4, so Bang has fired and
    // nothing has stopped yet.
    StepSeconds(1.9);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(signals, (std::vector<std::string>{"Begin", "Bang"}));
    StepSeconds(0.1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player->state(), TimelinePlayer::State::Stopped);
    // The shot is given back when the timeline ends.
    EXPECT_EQ(brain->activeVirtualCamera(), gameCam);
}

TEST_F(TimelinePlayerTest, PausedItStandsStillAndResumesWhereItWas) {
    player->Play();
    StepSeconds(0.5);
    player->Pause();
    StepSeconds(3);
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    EXPECT_EQ(player->state(), TimelinePlayer::State::Paused);
    player->Resume();
    StepSeconds(0.5);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
}

TEST_F(TimelinePlayerTest, SeekingClampsToTheTimelineAndSkipsMarkers) {
    player->Play();
    player->SetTime(-3);
    EXPECT_DOUBLE_EQ(player->time(), 0);
    player->SetTime(99);
    // Seeking to the very end does not stop the player: the single stop counted below comes from
    // the later steps.
    EXPECT_DOUBLE_EQ(player->time(), 4);
    player->SetTime(3.6);
    // 3.6 lies past the second line's end at 3, so the text is cleared. The jump also went over
    // 3.5, yet Bang must not be among the signals.
    EXPECT_EQ(subtitle->text(), "");
    EXPECT_EQ(signals, std::vector<std::string>{"Begin"});
    // 3.6 and 0.4 reach the end at 4, which shows that the player was still running after the
    // seeks.
    StepSeconds(0.4);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelinePlayerTest, SwitchingItsObjectOffEndsItAndFreesTheShot) {
    player->Play();
    StepSeconds(0.5);
    player->gameObject().SetActive(false);
    // Switching the object off counts as a stop, and the shot goes back at once, with no step in
    // between.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(brain->activeVirtualCamera(), gameCam);
    player->gameObject().SetActive(true);
    player->Play();
    // The player had reached 0.5 when it was switched off; a new Play starts from 0 and does not
    // resume there.
    EXPECT_DOUBLE_EQ(player->time(), 0);
}

TEST(TimelineAssetTest, RefusesDocumentsThatDoNotFit) {
    struct Case {
        const char* name;
        const char* document;
    };
    // Each document is valid JSON, so parse accepts it and the refusal has to come from FromJson.
    const Case cases[] = {
        {"not an object", "[1, 2]"},
        {"no duration", R"({"tracks": []})"},
        {"negative duration", R"({"duration": -1})"},
        {"unknown kind", R"({"duration": 1, "tracks": [{"kind": "music"}]})"},
        {"clip backwards", R"({"duration": 5, "tracks": [{"kind": "subtitle",
            "clips": [{"start": 3, "end": 1}]}]})"},
        {"stream of the wrong type", R"({"duration": 1, "tracks": [{"kind": "signal",
            "stream": 5}]})"},
        {"key without time", R"({"duration": 1, "tracks": [{"kind": "animation",
            "keys": [{"position": [1, 2, 3]}]}]})"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string problem;
        EXPECT_EQ(TimelineAsset::FromJson(nlohmann::json::parse(c.document), &problem), nullptr)
            << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
}

}  // namespace
