/*
 * Checks the SDK's sample panels: a dropdown that sets the ad placement, two consent dialogs that
 * choose a variant by screen orientation, and the passing on of the tracking answer. Panels that
 * need references are put together between BeginBuild and EndBuild, so the references are set
 * before the panels wake, and then get a frame to start. The dropdown and tracking tests read
 * their results from the SDK's log lines.
 */
#include "sdk/QV_SampleScript.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Dropdown.h"
#include "sdk/ATTDialog.h"
#include "sdk/CustomATT.h"
#include "support/EngineTest.h"

namespace {

using Placeholders = Tallyra::Placeholders;

class SamplePanelsTest : public EngineTest {
  protected:
    SamplePanelsTest() {
        // An SDK object for the log, its own start-up held back.
        sdk = eng->CreateObject("Tallyra")->AddComponent<Tallyra>();
        sdk->SetEnabled(false);
    }
    Tallyra* sdk = nullptr;
};

TEST_F(SamplePanelsTest, TheDropdownSetsThePlacementByItsExactText) {
    eng->Objects().BeginBuild();  // wired before it wakes, as a scene does
    engine::GameObject* o = eng->CreateObject("Sample");
    auto* dropdown = o->AddComponent<ui::Dropdown>();
    // The list holds entries that match no placement on purpose: "menu" differs from "Menu" only
    // by case, and "Selection1" and "Shop" have no counterpart.
    dropdown->options = {"Default",  "Menu",    "Selection", "Selection1", "LevelComplete",
                         "GamePlay", "AdBreak", "Revive",    "menu",       "Shop"};
    auto* script = o->AddComponent<QV_SampleScript>();
    script->placeholders_DropDown = dropdown;
    eng->Objects().EndBuild();
    StepFrames(1);

    // The order matters, because an option without a match leaves the placement of the case before
    // it. "Shop" expects LevelComplete for that reason.
    const struct {
        const char* option;
        Placeholders placement;
    } cases[] = {
        {"Menu", Placeholders::Menu},
        // Neither of these can be chosen: the placement stays, and is logged.
        {"Selection1", Placeholders::Menu},
        {"menu", Placeholders::Menu},
        {"LevelComplete", Placeholders::LevelComplete},
        {"Shop", Placeholders::LevelComplete},
        {"Revive", Placeholders::Revive},
        {"Default", Placeholders::Default},
    };
    for (const auto& c : cases) {
        // Menu is expected three times in a row, so a line left from an earlier case would hide a
        // missing one.
        log.Clear();
        for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
            // SetValue takes an index, so the option is looked up by its text first.
            if (dropdown->options[i] == c.option) dropdown->SetValue(static_cast<int>(i));
        }
        EXPECT_TRUE(Logged(std::string("Tallyra: ") + ToString(c.placement))) << c.option;
    }
}

TEST_F(SamplePanelsTest, TheConsentPanelsPickTheirVariantByTheScreen) {
    using O = engine::Device::Orientation;
    const struct {
        O orientation;
        bool attPortrait;     // ATTDialog: portrait only when upright
        bool customPortrait;  // CustomATT: portrait unless landscape-left
    } cases[] = {
        {O::Portrait, true, true},
        {O::LandscapeLeft, false, false},
        {O::LandscapeRight, false, true},
        {O::PortraitUpsideDown, false, true},
    };
    for (const auto& c : cases) {
        eng->device().orientation = c.orientation;
        eng->Objects().BeginBuild();
        auto* att = eng->CreateObject("ATT")->AddComponent<ATTDialog>();
        att->portrait = eng->CreateObject("p");
        att->landscape = eng->CreateObject("l");
        // Both variants start switched off, so the one found active was switched on by its panel.
        att->portrait->SetActive(false);
        att->landscape->SetActive(false);
        auto* custom = eng->CreateObject("Custom")->AddComponent<CustomATT>();
        custom->portait = eng->CreateObject("cp");
        custom->landscape = eng->CreateObject("cl");
        custom->portait->SetActive(false);
        custom->landscape->SetActive(false);
        eng->Objects().EndBuild();
        StepFrames(1);
        EXPECT_EQ(att->portrait->activeSelf(), c.attPortrait);
        // Exactly one of the two may be active, so the other is checked as well.
        EXPECT_EQ(att->landscape->activeSelf(), !c.attPortrait);
        EXPECT_EQ(custom->portait->activeSelf(), c.customPortrait);
        EXPECT_EQ(custom->landscape->activeSelf(), !c.customPortrait);
    }
}

TEST_F(SamplePanelsTest, TheTrackingAnswerReachesTheSdk) {
    auto* att = eng->CreateObject("ATT")->AddComponent<ATTDialog>();
    StepFrames(1);
    att->OKClicked();
    EXPECT_TRUE(Logged("Tallyra: Showing ATT Dialog."));
    // The test passes the status in itself, so no system prompt is involved. The SDK's log line
    // then shows that the answer went through.
    att->AuthorizationTrackingReceived(3);
    EXPECT_TRUE(Logged("Tallyra: ByeBrew Initiated..."));
}

}  // namespace
