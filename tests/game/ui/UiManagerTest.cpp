/*
 * Takes the gameplay HUD through its panels, texts, stars, coins and ads, partly by direct calls
 * and partly by tapping buttons found by object name. The fixture builds it beside a scripted ad
 * facade whose requests arrive in Hear, which records them in asks and answers rewarded videos on
 * the spot as rewardedReady says. Fades, the coin display and delayed ads take time, so the tests
 * step the engine before they check the screen. Many of them also check the time scale, because
 * panels slow or stop the game and have to give it back when they close.
 */
#include "game/ui/UiManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/CityHud.h"
#include "game/GameData.h"
#include "game/missions/ActivityManager.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/Tallyra.h"
#include "support/EngineTest.h"
#include "support/ScriptedAds.h"

using engine::GameObject;
using P = Tallyra::Placeholders;

namespace {

// One request as Hear noted it; kind is "inter", "rewarded", "banner" or "hide-banner".
struct AdAsk {
    std::string kind;
    P placement;
    std::string sub;
};

}  // namespace

// The gameplay HUD as the scene builds it, beside an ad facade that records
// what it is asked and answers rewarded videos as `rewardedReady` says.
class UiManagerTest : public EngineTest {
  protected:
    UiManagerTest() {
        eng->Objects().BeginBuild();
        eng->CreateObject("Ads")->AddComponent<ScriptedAds>()->heard =
            [this](ScriptedAds::Request r) { Hear(std::move(r)); };
        hud = content::BuildHud(*eng);
        eng->Objects().EndBuild();
        StepFrames(1);
    }
    // The engine belongs to the base class and would otherwise outlive asks. An ad request made
    // during its teardown would then have Hear write into a vector that is already destroyed.
    ~UiManagerTest() override { eng.reset(); }

    void Hear(ScriptedAds::Request r) {
        using Kind = ScriptedAds::Request::Kind;
        switch (r.kind) {
            case Kind::Interstitial:
                asks.push_back({"inter", r.placement, r.sub});
                break;
            case Kind::Rewarded:
                asks.push_back({"rewarded", r.placement, r.sub});
                // The answer runs inside the HUD's own call, so when a Tap on a video button
                // returns, the reward or the refusal has already happened. Either callback may be
                // empty, as the health offer's failed one is, hence the tests before calling.
                if (rewardedReady) {
                    if (r.complete) r.complete();
                } else if (r.failed) {
                    r.failed();
                }
                break;
            case Kind::BigBanner:
                // The placement noted for the two banner kinds is a fixed value, not the
                // request's, so tests can only rely on kind and sub.
                asks.push_back({"banner", P::GamePlay, r.sub});
                break;
            case Kind::HideBigBanner:
                asks.push_back({"hide-banner", P::Default, ""});
                break;
        }
    }

    // The scene's mission manager, with the SDK object (its settings only)
    // that the progression reports go to.
    ActivityManager* Missions(bool inMission) {
        eng->Objects().BeginBuild();
        // Switched off before the build ends, so the object exists for the reports without being
        // enabled when the scene starts.
        eng->CreateObject("Tallyra")->AddComponent<Tallyra>()->SetEnabled(false);
        auto* missions = eng->CreateObject("ActivityManager")->AddComponent<ActivityManager>();
        eng->Objects().EndBuild();
        missions->IsInMission = inMission;
        return missions;
    }

    // Searches the whole tree the HUD belongs to. A wrong name is reported here, but the helpers
    // below use the result unchecked, so a name must match an object that was built.
    GameObject* Obj(const std::string& name) const {
        GameObject* found = Search(hud->gameObject().transform().root(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Goes depth first, parent before children, and the first match wins, so names the tests use
    // should be unique in the tree. It does not look at whether an object is active, which lets
    // Shown ask about hidden panels.
    static GameObject* Search(GameObject* o, const std::string& name) {
        if (o->name() == name) return o;
        for (GameObject* c : o->transform().children()) {
            if (GameObject* f = Search(c, name)) return f;
        }
        return nullptr;
    }
    // Counts the parents too: a panel that is on under a hidden parent is not shown.
    bool Shown(const std::string& name) const { return Obj(name)->activeInHierarchy(); }
    // Passes on what Click returns, so ASSERT_TRUE(Tap(...)) ends a test whose button did not take
    // the click.
    bool Tap(const std::string& name) const {
        return Obj(name)->GetComponent<ui::Button>()->Click();
    }
    std::string TextOf(const std::string& name) const {
        return Obj(name)->GetComponent<ui::Text>()->text();
    }
    int StarsShown() const {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += Shown("Star" + std::to_string(i)) ? 1 : 0;
        return n;
    }
    bool Asked(const std::string& kind, const std::string& sub) const {
        for (auto& a : asks) {
            if (a.kind == kind && a.sub == sub) return true;
        }
        return false;
    }

    UiManager* hud = nullptr;
    std::vector<AdAsk> asks;
    bool rewardedReady = true;
};

TEST_F(UiManagerTest, CoinDisplayFollowsTheSavedCoinsOnRealTime) {
    GameData::SetPlayerCoins(1234);
    // With game time stopped, only a display that runs on real time can reach the new sum.
    eng->Time().SetTimeScale(0.f);
    hud->UpdateTotalCoins();
    StepSeconds(0.3);
    EXPECT_EQ(TextOf("CoinsText"), "$1234");
}

TEST_F(UiManagerTest, FocusFadesTheControlsAndHudAndAQuickReturnKeepsThemOn) {
    hud->Focus(true);
    StepSeconds(0.6);
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_FLOAT_EQ(hud->screen.HudGroup->alpha(), 0.f);
    hud->Focus(false);
    StepSeconds(0.6);
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_FLOAT_EQ(hud->screen.Controls->alpha(), 1.f);
    // Hiding and showing within one fade: the hiding fade must not finish last.
    hud->Focus(true);
    StepSeconds(0.1);
    hud->Focus(false);
    // A full second lets both fades run out, so a hiding fade that ended late would be seen here.
    StepSeconds(1.0);
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_FLOAT_EQ(hud->screen.Controls->alpha(), 1.f);
}

TEST_F(UiManagerTest, PoliceStarsShowCountPlusOne) {
    // The count is one below the number of stars lit, so -1 is the value that clears them and 0
    // already lights one.
    for (auto [count, shown] : std::vector<std::pair<int, int>>{{2, 3}, {-1, 0}, {0, 1}, {4, 5}}) {
        hud->ActivePoliceStars(count);
        EXPECT_EQ(StarsShown(), shown) << "count " << count;
    }
    // 7 + 1 = 8 is more than the HUD holds, so all five light up and the log names the 8.
    hud->ActivePoliceStars(7);
    EXPECT_EQ(StarsShown(), 5);
    EXPECT_TRUE(Logged("UiManager: 8 police stars asked for, the HUD has 5"));
}

struct PanelCase {
    const char* name;
    std::function<void(UiManager&)> open;
    const char* panel;
    float scaleOpen;
    bool hudHidden;
    const char* closeButton;  // empty: stays until the scene is left
    float scaleAfter;
};

TEST_F(UiManagerTest, EachPanelSetsItsTimeScaleAndItsCloseButtonRestoresIt) {
    MissionOffer offer;
    offer.object = eng->CreateObject("Mission1");
    offer.object->SetActive(false);
    offer.LevelName = "Bank Job";
    offer.LevelObjective = "Drive to the bank";
    // The scales run from a full stop for the tutorial to normal speed for the offer and the
    // failed mission. The tiny ones keep game time creeping: at the pause's 1e-4 a real second
    // moves it by 0.1 ms.
    std::vector<PanelCase> cases = {
        {"tutorial", [](UiManager& u) { u.ShowTutorial(); }, "TutorialScreen", 0.f, false,
         "CloseTutorialButton", 1.f},
        {"mission offer", [offer](UiManager& u) { u.AskForMission(offer, 3); }, "AskMissionPanel",
         1.f, false, "RejectMissionButton", 1.f},
        {"objective",
         [offer](UiManager& u) {
             u.AskForMission(offer, 3);
             u.AcceptMission();
         },
         "MissionObjectivePanel", 1e-5f, true, "ContinueObjectiveButton", 1.f},
        {"complete", [](UiManager& u) { u.MissionComplete(150); }, "MissionCompletePanel", 1e-6f,
         true, "NoThanksButton", 1.f},
        {"mission failed", [](UiManager& u) { u.MissionFailed("Too slow"); }, "MissionFailPanel",
         1.f, true, "MissionFailOkButton", 1.f},
        {"pause", [](UiManager& u) { u.Pause(); }, "PausePanel", 1e-4f, true, "ResumeButton", 1.f},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tutorial is shown once and remembered under this key, so a leftover key would keep
        // its panel shut. The time scale is reset as well, so that no row inherits it from the one
        // before.
        engine::Prefs::DeleteKey("TutorialShown");
        eng->Time().SetTimeScale(1.f);
        c.open(*hud);
        // Has to run on real time: several of these panels nearly stop game time, yet the controls
        // must finish fading within this step.
        StepSeconds(0.6);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), c.scaleOpen);
        EXPECT_EQ(!Shown("Controls"), c.hudHidden);
        ASSERT_TRUE(Tap(c.closeButton));
        StepSeconds(0.6);
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), c.scaleAfter);
        EXPECT_TRUE(Shown("Controls"));
    }
    // The texts stay on their objects after the panels close, so they can be read once the loop is
    // over.
    EXPECT_EQ(TextOf("MissionNameText"), "Bank Job");
    EXPECT_EQ(TextOf("ObjectiveText"), "Drive to the bank");
    EXPECT_EQ(TextOf("FailReasonText"), "Too slow");
}

// Two panels open at once: closing one leaves the game at the scale of the
// one still open, not at full speed under it.
TEST_F(UiManagerTest, APauseClosedOverTheFailPanelLeavesTheGameStopped) {
    hud->CaughtPlayer();
    StepSeconds(1.0);
    ASSERT_TRUE(Tap("PauseButton"));
    // 1.0 + 1.5 seconds gets past the fail panel's 2.25, so it opens while the pause is up. Its
    // delay therefore cannot depend on game time, which the pause holds at 1e-4.
    StepSeconds(1.5);
    ASSERT_TRUE(Shown("LevelFailPanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    ASSERT_TRUE(Tap("ResumeButton"));
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
}

TEST_F(UiManagerTest, AnObjectiveClosedUnderAPauseLeavesTheGamePausedUntilItResumes) {
    MissionOffer offer;
    offer.object = eng->CreateObject("Mission1");
    offer.object->SetActive(false);
    hud->AskForMission(offer, 1);
    hud->AcceptMission();
    ASSERT_TRUE(Tap("PauseButton"));
    // The objective underneath asks for 1e-5, which is slower still. The panel opened last sets
    // the scale, not the slowest one.
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f);
    ASSERT_TRUE(Tap("ContinueObjectiveButton"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1e-4f);
    ASSERT_TRUE(Tap("ResumeButton"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(UiManagerTest, BustedShowsAtOnceAndTheFailPanelStopsTheGame225SecondsLater) {
    ActivityManager* missions = Missions(true);
    hud->CaughtPlayer();
    StepFrames(1);
    EXPECT_TRUE(Shown("BustedPanel"));
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(missions->history().size(), 1u);
    EXPECT_EQ(missions->history()[0].result, "failed");
    EXPECT_EQ(missions->history()[0].reason, "Busted");
    EXPECT_EQ(LoggedCount("Tallyra: ProgressionEvent::LevelFailed:Classic:0: OutOfMoves"), 1);
    // One frame and 2.2 seconds stay just under the 2.25 second delay; the further 0.1 below
    // crosses it. Longer steps here would hide a panel that came too early.
    StepSeconds(2.2);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_FALSE(Shown("LevelFailPanel"));
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    EXPECT_TRUE(Shown("LevelFailPanel"));
    EXPECT_TRUE(Shown("BustedPanel"));
    EXPECT_TRUE(Asked("inter", "Fail_Panel_Inter"));
}

TEST_F(UiManagerTest, DeathWithoutAMissionFailsNothingAndShowsTheDeadPanel) {
    ActivityManager* missions = Missions(false);
    hud->LevelFailed();
    // Long enough for the same delayed fail panel to come up. With IsInMission false only the
    // mission's failure and its report are left out.
    StepSeconds(2.5);
    EXPECT_TRUE(missions->history().empty());
    EXPECT_FALSE(log.ContainsSubstring("ProgressionEvent"));
    EXPECT_TRUE(Shown("DeadPanel"));
    EXPECT_TRUE(Shown("LevelFailPanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
}

TEST_F(UiManagerTest, CompletingAndDoublingARewardMovesTheCoins) {
    GameData::SetPlayerCoins(50);
    hud->MissionComplete(150);
    // Gives the coin display time to reach the new sum. Completing pays at once, 50 + 150 = 200,
    // and the video then adds another 150 for 350, while the reward text shows the doubled $300.
    StepSeconds(0.5);
    EXPECT_EQ(TextOf("RewardText"), "150");
    EXPECT_EQ(TextOf("CoinsText"), "$200");
    ASSERT_TRUE(Tap("DoubleRewardButton"));
    StepSeconds(0.5);
    EXPECT_EQ(TextOf("RewardText"), "$300");
    EXPECT_EQ(TextOf("CoinsText"), "$350");
    EXPECT_TRUE(Shown("ContinueButton"));
    EXPECT_FALSE(Shown("NoThanksButton"));
    ASSERT_TRUE(Tap("ContinueButton"));
    EXPECT_TRUE(Asked("inter", "LevelComplete_Okay_Btn"));
}

TEST_F(UiManagerTest, DoublingWithNoVideoReadyClosesThePanelKeepingTheSingleReward) {
    rewardedReady = false;
    GameData::SetPlayerCoins(50);
    hud->MissionComplete(150);
    ASSERT_TRUE(Tap("DoubleRewardButton"));
    StepSeconds(0.5);
    EXPECT_FALSE(Shown("MissionCompletePanel"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    // 50 + 150: the failed video takes nothing back.
    EXPECT_EQ(GameData::PlayerCoins(), 200);
}

TEST_F(UiManagerTest, PauseAsksForTheBannerAndInterstitialASecondLaterEvenAfterAResume) {
    ASSERT_TRUE(Tap("PauseButton"));
    StepSeconds(0.5);
    ASSERT_TRUE(Tap("ResumeButton"));
    EXPECT_FALSE(Asked("inter", "Pause_Panel_Inter"));
    // 0.5 + 0.6 = 1.1 seconds since the pause, so the ads come although the panel closed halfway
    // through the wait.
    StepSeconds(0.6);
    EXPECT_TRUE(Asked("banner", "Pause_Panel_BB"));
    EXPECT_TRUE(Asked("inter", "Pause_Panel_Inter"));
}

TEST_F(UiManagerTest, TutorialShowsOnlyOnce) {
    hud->ShowTutorial();
    ASSERT_TRUE(Tap("CloseTutorialButton"));
    // The key is not deleted in between, so this call finds the first showing remembered and must
    // leave the time scale alone too.
    hud->ShowTutorial();
    EXPECT_FALSE(Shown("TutorialScreen"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

TEST_F(UiManagerTest, InstructionsCheckpointsAndStuntReward) {
    hud->GiveInstruction("Follow the van");
    EXPECT_EQ(TextOf("InstructionText"), "Follow the van");
    ASSERT_TRUE(Tap("InstructionToggleButton"));
    EXPECT_FALSE(Shown("InstructionTextArea"));
    ASSERT_TRUE(Tap("InstructionToggleButton"));
    EXPECT_TRUE(Shown("InstructionTextArea"));
    hud->EndInstructions();
    EXPECT_FALSE(Shown("InstructionPanel"));

    hud->EnableCheckPointsScreen(true, 5);
    EXPECT_EQ(TextOf("CheckPointText"), "0/5");
    hud->checkPointCollected(1);
    EXPECT_EQ(TextOf("CheckPointText"), "1/5");

    GameData::SetPlayerCoins(50);
    // Brings the display to $50 before the reward. The coins rise to 70 at once, but the display
    // must keep reading $50 for as long as the reward text is up, and only then move to $70.
    StepSeconds(0.5);
    hud->GiveStuntReward(20);
    EXPECT_EQ(TextOf("StuntRewardText"), "STUNT REWARD:   +$20");
    EXPECT_EQ(GameData::PlayerCoins(), 70);
    StepSeconds(2.4);
    EXPECT_TRUE(Shown("StuntRewardText"));
    EXPECT_EQ(TextOf("CoinsText"), "$50");
    StepSeconds(0.5);
    EXPECT_FALSE(Shown("StuntRewardText"));
    EXPECT_EQ(TextOf("CoinsText"), "$70");
}

// The HUD asks the facade the scene wired to it, not the one the look-up
// reaches; once the wired one is gone it asks the registered one.
TEST_F(UiManagerTest, TheWiredFacadeIsAskedWhileItLivesThenTheRegisteredOne) {
    std::vector<std::string> wiredHeard;
    auto* wired = eng->CreateObject("WiredAds")->AddComponent<ScriptedAds>();
    // Writes into a local of this test. The facade is destroyed further down, before that local
    // goes out of scope.
    wired->heard = [&wiredHeard](ScriptedAds::Request r) { wiredHeard.push_back(r.sub); };
    ASSERT_NE(AddsCalling::Instance(), wired) << "the fixture's facade is the registered one";
    hud->links.ads = wired;

    hud->OffFailPanel();
    EXPECT_EQ(wiredHeard, std::vector<std::string>{"LevelFail_Okay_Btn"});
    EXPECT_FALSE(Asked("inter", "LevelFail_Okay_Btn"));

    // The HUD's link is not cleared here: the HUD itself has to notice that the wired facade is
    // gone and turn to the registered one.
    eng->Objects().Destroy(&wired->gameObject());
    StepFrames(1);
    hud->OffFailPanel();
    EXPECT_EQ(wiredHeard.size(), 1u);
    EXPECT_TRUE(Asked("inter", "LevelFail_Okay_Btn"));
}
