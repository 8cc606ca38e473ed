/*
 * Tests the in-game phone: its panels, tutorial, dial pad, sticky notes and the cheats unlocked by
 * watching a video. The fixture builds the phone with eleven notes and replaces vehicles and
 * player settings with hooks that record into its own members. DialAndWatch() takes the full path:
 * open the phone, dial a note's number, request the video and complete it, after which the effect
 * is applied and the phone closes. An open phone pauses game time, while cheat timers run once it
 * is closed. A note's position in the list decides its effect, and its number is only what the
 * player dials.
 */
#include "game/ui/MobileManager.h"

#include <functional>
#include <string>

#include "game/world/PoliceManager.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/RectSize.h"
#include "support/MissionFixture.h"

namespace {

class MobileManagerTest : public MissionTest {
  protected:
    MobileManagerTest() {
        eng->Objects().BeginBuild();
        engine::GameObject* phoneObject = eng->CreateObject("MobileManager");
        phone = phoneObject->AddComponent<MobileManager>();
        // Makes a hidden child of the phone, so that a panel found active was opened by the phone
        // itself.
        auto panel = [&](const char* name) {
            engine::GameObject* o = eng->CreateObject(name, phoneObject);
            o->SetActive(false);
            return o;
        };
        phone->MobilePanel = panel("MobilePanel");
        phone->MenuPanel = panel("MenuPanel");
        phone->StickyNotesPanel = panel("StickyNotesPanel");
        phone->MessagePanel = panel("MessagePanel");
        phone->DialPadPanel = panel("DialPadPanel");
        phone->CheatCodeActivatedText = panel("CheatCodeActivatedText");
        phone->TutorialPanels = {panel("Tutorial0"), panel("Tutorial1")};
        phone->DialedNumber = eng->CreateObject("DialedNumber")->AddComponent<ui::Text>();
        phone->SpawnPos = eng->CreateObject("CheatSpawn");
        phone->SpawnPos->transform().SetPosition({7, 0, 9});
        // A template whose builder records its name each time it is placed, so a test can tell
        // which vehicle was made and how many times.
        auto vehicle = [this](const char* name) {
            return engine::Template(name,
                                    [this, name](engine::GameObject&) { made.push_back(name); });
        };
        phone->Lemo = vehicle("Limousine");
        phone->MosterTruck = vehicle("MonsterTruck");
        phone->LuxuryCar = vehicle("LuxuryCar");
        phone->Bus = vehicle("Bus");
        phone->Van = vehicle("Van");
        // The hooks store what the phone sends. The members start at 0, so 0 also means that the
        // hook was not called.
        phone->PlayerController.SetSpeeds = [this](float run, float sprint) {
            running = run;
            sprinting = sprint;
        };
        phone->PlayerController.SetJump = [this](float jump, float fall) {
            jumpHeight = jump;
            minFall = fall;
        };
        for (int i = 0; i < 3; ++i) phone->WeatherParticles.push_back(panel("Weather"));
        phone->ArrowDownSprite = "arrow_down";
        phone->ArrowUpSprite = "arrow_up";
        // Collapsed and expanded size of a note: the width stays 300 and the height goes from 80
        // to 400.
        phone->AnimationStartValue = {300, 80};
        phone->AnimationEndValue = {300, 400};
        // Eleven notes, one per effect, numbered 1000 + position.
        for (int i = 0; i < 11; ++i) {
            StickyNotes note;
            // The numbers run from 1000 to 1010, so each has four digits and fits the pad's limit
            // of ten.
            note.CheatCodeNum = std::to_string(1000 + i);
            auto* box = eng->CreateObject("Note" + std::to_string(i), phoneObject);
            note.Parent = box->AddComponent<ui::RectSize>();
            note.Parent->SetSizeDelta({300, 80});
            note.DropArrow = box->AddComponent<ui::Image>();
            note.DetailsObject = eng->CreateObject("Details", box);
            note.DetailsObject->SetActive(false);
            phone->Notes.push_back(std::move(note));
        }
        police = eng->CreateObject("PoliceManager")->AddComponent<PoliceManager>();
        eng->Objects().EndBuild();
        // Marks the tutorial as done, so that opening the phone does not show it. The tutorial
        // test deletes the key again.
        engine::Prefs::SetInt("MobileTurorial", 1);
        StepFrames(1);
    }
    // The templates and hooks write into members of this class, so the engine goes while those
    // members still exist.
    ~MobileManagerTest() override { eng.reset(); }

    // Dial a note's number and watch the video to the end.
    void DialAndWatch(int note) {
        // A failed ASSERT here leaves only this helper, and the calling test goes on.
        phone->OpenMobilePanel();
        phone->OpenDialPadPanel(true);
        // Dialled one digit at a time, as a player would on the pad.
        for (char c : phone->Notes[static_cast<std::size_t>(note)].CheatCodeNum) {
            phone->PressDialButton(std::string(1, c));
        }
        phone->PressDial();
        ASSERT_NE(LastAd(), nullptr);
        EXPECT_EQ(LastAd()->placement, Tallyra::Placeholders::GamePlay);
        EXPECT_EQ(LastAd()->sub, "CheatCodeActivation");
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);  // paused while the video plays
        LastAd()->complete();
    }
    // What the player sees. It can differ from dialPadNumber(), the number the phone keeps, for
    // instance after the pad is closed.
    std::string Display() const { return phone->DialedNumber->text(); }

    MobileManager* phone = nullptr;
    PoliceManager* police = nullptr;
    std::vector<std::string> made;
    float running = 0, sprinting = 0, jumpHeight = 0, minFall = 0;
};

TEST_F(MobileManagerTest, OpeningPausesTheGameAndClosingMayAskForAnInterstitial) {
    phone->OpenMobilePanel();
    EXPECT_TRUE(phone->MobilePanel->activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
    phone->CloseMobilePanel(true);
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    ASSERT_NE(LastAd(), nullptr);
    EXPECT_EQ(LastAd()->kind, AdRequest::Kind::Interstitial);
    EXPECT_EQ(LastAd()->sub, "MobileBackBtn");
    // Closing with false asks for no ad, so the count stays at the one request from before.
    phone->OpenMobilePanel();
    phone->CloseMobilePanel(false);
    EXPECT_EQ(ads.size(), 1u);
}

TEST_F(MobileManagerTest, TheTutorialShowsUntilCompletedAndGivesAMonsterTruck) {
    // Without the key the phone counts as new and opens with the first tutorial panel.
    engine::Prefs::DeleteKey("MobileTurorial");
    phone->OpenMobilePanel();
    EXPECT_TRUE(phone->TutorialPanels[0]->activeSelf());
    phone->ShowTutorial(1);
    EXPECT_FALSE(phone->TutorialPanels[0]->activeSelf());
    phone->CompleteTutorial();
    // The tutorial's truck is a gift: it comes without a video, and closing the phone at the end
    // asks for no ad either.
    EXPECT_TRUE(ads.empty());
    EXPECT_EQ(made, std::vector<std::string>{"MonsterTruck"});
    // Vehicles appear at SpawnPos, which the fixture put at (7, 0, 9).
    EXPECT_EQ(phone->spawnedVehicles().back()->transform().position(), glm::vec3(7, 0, 9));
    EXPECT_FALSE(phone->MobilePanel->activeSelf());
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    EXPECT_EQ(engine::Prefs::GetInt("MobileTurorial", 0), 1);
    phone->OpenMobilePanel();
    EXPECT_FALSE(phone->TutorialPanels[0]->activeSelf());
}

TEST_F(MobileManagerTest, TheDialPadKeepsTenDigitsAndItsResultTexts) {
    phone->OpenDialPadPanel(true);
    // Presses 0 to 9 and then 0 again. The eleventh digit is dropped because ten are already
    // there.
    for (int i = 0; i < 11; ++i) phone->PressDialButton(std::to_string(i % 10));
    EXPECT_EQ(Display(), "0123456789");
    phone->PressDial();
    EXPECT_EQ(Display(), "Invalid Cheat Code");
    // The result text is not a number to add to, so the first digit after it starts afresh.
    phone->PressDialButton("7");
    EXPECT_EQ(Display(), "7");
    phone->PressCrossBtn();
    // The first press removes the 7, and the second finds an empty number and changes nothing.
    phone->PressCrossBtn();
    EXPECT_EQ(Display(), "");
    // Closing and reopening empties the display but not the number.
    phone->PressDialButton("10");
    phone->OpenDialPadPanel(false);
    phone->OpenDialPadPanel(true);
    EXPECT_EQ(Display(), "");
    // Only the new "00" is pressed, yet "1000" appears, because the "10" from before was kept. One
    // press may add more than one digit.
    phone->PressDialButton("00");
    EXPECT_EQ(Display(), "1000");
}

TEST_F(MobileManagerTest, ARefusedVideoAppliesNothing) {
    phone->OpenMobilePanel();
    // Dialling from a note opens the pad with the note's number already entered.
    phone->DialStickyNote(0);
    EXPECT_EQ(Display(), "1000");
    EXPECT_TRUE(phone->DialPadPanel->activeSelf());
    phone->PressDial();
    ASSERT_NE(LastAd(), nullptr);
    // The request carries no failure callback, so when no video is shown nothing runs: the phone
    // stays open and the number stays dialled.
    EXPECT_FALSE(LastAd()->failed);
    EXPECT_FLOAT_EQ(running, 0.f);
    EXPECT_TRUE(phone->MobilePanel->activeSelf());
    EXPECT_EQ(Display(), "1000");
}

TEST_F(MobileManagerTest, EveryCheatTakesEffectAfterItsVideo) {
    struct Case {
        int note;
        const char* effect;
    };
    const Case cases[] = {{0, "speed"},        {1, "jump"},      {2, "stars"},     {3, "Limousine"},
                          {4, "weather 0"},    {5, "weather 1"}, {6, "weather 2"}, {7, "LuxuryCar"},
                          {8, "MonsterTruck"}, {9, "Bus"},       {10, "Van"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Set again in each round, so the stars case starts from 3 and its drop of two ends at 1.
        police->currentAlertLevel = 3;
        made.clear();
        DialAndWatch(c.note);
        EXPECT_EQ(phone->currentCheatCodeNum(), c.note);
        // The kept number now holds the result text, while the display has been emptied with the
        // closed pad.
        EXPECT_EQ(phone->dialPadNumber(), "Cheat Code Activated");
        EXPECT_EQ(Display(), "");
        EXPECT_FALSE(phone->MobilePanel->activeSelf());
        EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
        EXPECT_TRUE(phone->CheatCodeActivatedText->activeSelf());
        std::string e = c.effect;
        if (e == "speed") {
            EXPECT_FLOAT_EQ(running, 20.f);
            EXPECT_FLOAT_EQ(sprinting, 20.f);
        } else if (e == "jump") {
            EXPECT_FLOAT_EQ(jumpHeight, 20.f);
            EXPECT_FLOAT_EQ(minFall, 40.f);
        } else if (e == "stars") {
            EXPECT_EQ(police->currentAlertLevel, 1);
        } else if (e.rfind("weather", 0) == 0) {
            // The last character of "weather 0" to "weather 2" is the index. Only that effect may
            // be on, so each weather also has to switch off the one from the round before.
            int n = e.back() - '0';
            for (int w = 0; w < 3; ++w) {
                EXPECT_EQ(phone->WeatherParticles[static_cast<std::size_t>(w)]->activeSelf(),
                          w == n);
            }
        } else {
            EXPECT_EQ(made, std::vector<std::string>{e});
        }
    }
    // Stars never below zero.
    police->currentAlertLevel = 1;
    // 1 - 2 would be -1, so the level is held at 0.
    DialAndWatch(2);
    EXPECT_EQ(police->currentAlertLevel, 0);
}

TEST_F(MobileManagerTest, EachVehicleCheatPlacesItsOwnVehicleWhenCalledByName) {
    // Calls the cheats directly, without dialling or a video, so a mix-up between method and
    // template shows by itself.
    const std::pair<std::function<void(MobileManager&)>, const char*> cases[] = {
        {[](MobileManager& m) { m.GetLimousine(); }, "Limousine"},
        {[](MobileManager& m) { m.GetLuxuryCar(); }, "LuxuryCar"},
        {[](MobileManager& m) { m.GetMonsterTruck(); }, "MonsterTruck"},
        {[](MobileManager& m) { m.GetBus(); }, "Bus"},
        {[](MobileManager& m) { m.GetVan(); }, "Van"}};
    for (const auto& [cheat, vehicle] : cases) {
        SCOPED_TRACE(vehicle);
        made.clear();
        cheat(*phone);
        EXPECT_EQ(made, std::vector<std::string>{vehicle});
    }
}

TEST_F(MobileManagerTest, TimedCheatsRestoreFixedValuesOnTheirOwnClocks) {
    DialAndWatch(0);
    StepSeconds(30);
    DialAndWatch(0);  // a second run of its own
    // The second run was dialled at 30 s and lasts its own 30 s: at 29.9 the speed is still 20,
    // and at 30.1 it has been restored.
    StepSeconds(29.9);
    EXPECT_FLOAT_EQ(running, 20.f);
    StepSeconds(0.2);
    // 4 and 6 are fixed values and not what was there before, since the recorded speeds were 0
    // until the first cheat.
    EXPECT_FLOAT_EQ(running, 4.f);
    EXPECT_FLOAT_EQ(sprinting, 6.f);
    DialAndWatch(1);
    StepSeconds(30.1);
    EXPECT_FLOAT_EQ(jumpHeight, 4.f);
    EXPECT_FLOAT_EQ(minFall, 6.f);
    // A new weather replaces the one running and gets its full minute.
    DialAndWatch(4);
    StepSeconds(40);
    // The first weather still had 20 of its 60 s to go. Its timer must not end the new one, which
    // is still on after 59.9 s and off after 60.1 s.
    DialAndWatch(5);
    EXPECT_FALSE(phone->WeatherParticles[0]->activeSelf());
    StepSeconds(59.9);
    EXPECT_TRUE(phone->WeatherParticles[1]->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(phone->WeatherParticles[1]->activeSelf());
}

TEST_F(MobileManagerTest, TheEarlierOfTwoNotesWithOneNumberWins) {
    // Gives the Bus note the Limousine note's number. The search stops at the first match, so
    // position 3 wins.
    phone->Notes[9].CheatCodeNum = "1003";
    DialAndWatch(3);
    EXPECT_EQ(phone->currentCheatCodeNum(), 3);
}

TEST_F(MobileManagerTest, NotesExpandOneAtATimeWhileTheGameIsPaused) {
    phone->OpenMobilePanel();
    phone->OpenStickyNotesPanel(true);
    phone->SelectStickyNote(2);
    EXPECT_EQ(phone->Notes[2].DropArrow->sprite(), "arrow_up");
    // The open phone holds game time at scale zero, so the one-second growth has to run on
    // unscaled time to be complete here.
    StepSeconds(1.05);
    EXPECT_EQ(phone->Notes[2].Parent->sizeDelta(), glm::vec2(300, 400));
    EXPECT_TRUE(phone->Notes[2].DetailsObject->activeSelf());
    phone->SelectStickyNote(5);
    // The other note collapses at once as the new one grows.
    StepSeconds(0.05);
    // Details and arrow change at once, while the height needs the full second to shrink back to
    // 80.
    EXPECT_FALSE(phone->Notes[2].DetailsObject->activeSelf());
    EXPECT_EQ(phone->Notes[2].DropArrow->sprite(), "arrow_down");
    StepSeconds(1.0);
    EXPECT_EQ(phone->Notes[2].Parent->sizeDelta(), glm::vec2(300, 80));
    EXPECT_EQ(phone->Notes[5].Parent->sizeDelta(), glm::vec2(300, 400));
    // A tap on the expanded note collapses it.
    phone->SelectStickyNote(5);
    // Selecting the note that is already open counts as closing it, so its size returns to 80 and
    // isSelected is cleared.
    StepSeconds(1.05);
    EXPECT_EQ(phone->Notes[5].Parent->sizeDelta(), glm::vec2(300, 80));
    EXPECT_FALSE(phone->Notes[5].isSelected);
    phone->SelectStickyNote(42);  // outside the list: ignored
}

}  // namespace
