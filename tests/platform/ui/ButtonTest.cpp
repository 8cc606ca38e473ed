/*
 * Checks when a click on a button gets through to its listeners. The parameterized test builds a
 * three-level tree, lets a case change one thing in it, clicks once, and expects the return value
 * and both listener lists to agree. A separate test covers what happens over time: locking,
 * unlocking and unsubscribing on the same button.
 */
#include "platform/ui/Button.h"

#include <functional>
#include <ostream>
#include <string>

#include "platform/ui/CanvasGroup.h"
#include "support/EngineTest.h"

namespace {

// A button two levels down a UI tree, so gates on the button itself, its
// parent and the root can each be tried.
struct Tree {
    engine::GameObject* root;
    engine::GameObject* panel;
    engine::GameObject* object;
    ui::Button* button;
};

// One way of arranging the tree and whether a click should then fire. The name also becomes the
// suffix of the test's name, so it must be unique and made of letters, digits or underscores.
struct GateCase {
    std::string name;
    std::function<void(Tree&)> arrange;
    bool fires;
};

// GoogleTest finds this by argument type and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonGateTest : public EngineTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ButtonGateTest, ClickReachesListenersOnlyWhenTappable) {
    Tree tree;
    tree.root = eng->CreateObject("Canvas");
    tree.panel = eng->CreateObject("Panel", tree.root);
    tree.object = eng->CreateObject("PlayButton", tree.panel);
    tree.button = tree.object->AddComponent<ui::Button>();
    int sceneCalls = 0;
    int codeCalls = 0;
    tree.button->onClick.Add([&] { ++sceneCalls; });
    tree.button->clicked.Subscribe([&] { ++codeCalls; });
    // The listeners are already attached when the case changes the tree, so a closed gate has to
    // stop the click itself.
    GetParam().arrange(tree);

    bool fired = tree.button->Click();

    EXPECT_EQ(fired, GetParam().fires);
    EXPECT_EQ(sceneCalls, GetParam().fires ? 1 : 0);
    EXPECT_EQ(codeCalls, GetParam().fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, ButtonGateTest,
    ::testing::Values(
        GateCase{"Plain", [](Tree&) {}, true},
        GateCase{"NotInteractable", [](Tree& t) { t.button->SetInteractable(false); }, false},
        GateCase{"ComponentDisabled", [](Tree& t) { t.button->SetEnabled(false); }, false},
        GateCase{"ObjectInactive", [](Tree& t) { t.object->SetActive(false); }, false},
        GateCase{"RootInactive", [](Tree& t) { t.root->SetActive(false); }, false},
        GateCase{"GroupOnButtonLocked",
                 [](Tree& t) { t.object->AddComponent<ui::CanvasGroup>()->SetInteractable(false); },
                 false},
        GateCase{"GroupOnRootLocked",
                 [](Tree& t) { t.root->AddComponent<ui::CanvasGroup>()->SetInteractable(false); },
                 false},
        GateCase{"OneOfTwoGroupsLocked",
                 [](Tree& t) {
                     // One locked group is enough to block the click, even beside an unlocked one
                     // on the same object.
                     t.panel->AddComponent<ui::CanvasGroup>();
                     t.panel->AddComponent<ui::CanvasGroup>()->SetInteractable(false);
                 },
                 false},
        GateCase{"GroupsInteractable",
                 [](Tree& t) {
                     t.root->AddComponent<ui::CanvasGroup>();
                     // Alpha plays no part in the gate: a fully transparent group still lets the
                     // click through.
                     t.panel->AddComponent<ui::CanvasGroup>()->SetAlpha(0.f);
                 },
                 true},
        GateCase{"LockedGroupDisabled",
                 [](Tree& t) {
                     auto* group = t.panel->AddComponent<ui::CanvasGroup>();
                     group->SetInteractable(false);
                     // A disabled group no longer counts, so its lock has no effect.
                     group->SetEnabled(false);
                 },
                 true},
        GateCase{"LockedGroupOnSiblingBranch",
                 [](Tree& t) {
                     // The new object shares the root but is not an ancestor of the button, so its
                     // lock must not reach across.
                     auto* sibling = t.object->engine().CreateObject("Other", t.root);
                     sibling->AddComponent<ui::CanvasGroup>()->SetInteractable(false);
                 },
                 true}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return info.param.name; });

class ButtonTest : public EngineTest {};

TEST_F(ButtonTest, ReenabledButtonFiresAgainAndListenerCanUnsubscribe) {
    auto* button = eng->CreateObject("Shop")->AddComponent<ui::Button>();
    int calls = 0;
    auto token = button->clicked.Subscribe([&] { ++calls; });
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);
    EXPECT_TRUE(button->Click());
    button->clicked.Unsubscribe(token);
    // Click reports that the button fired, not that somebody listened: it returns true here while
    // calls stays at 1.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, 1);
}

}  // namespace
