/*
 * Checks that a dropdown keeps its value within its options and reports only changes.
 */
#include "platform/ui/Dropdown.h"

#include <vector>

#include "support/EngineTest.h"

namespace {

class DropdownTest : public EngineTest {};

TEST_F(DropdownTest, ValueStaysAmongTheOptions) {
    auto* dropdown = eng->CreateObject("Quality")->AddComponent<ui::Dropdown>();
    std::vector<int> heard;
    dropdown->onValueChanged.Subscribe([&](int v) { heard.push_back(v); });

    dropdown->SetValue(3);  // no options yet
    EXPECT_EQ(dropdown->value(), 0);
    dropdown->options = {"Low", "Medium", "High"};
    dropdown->SetValue(2);
    // Clamps to 2, the value already held, so listeners hear nothing; -1 then clamps to 0 and is
    // heard.
    dropdown->SetValue(9);
    dropdown->SetValue(-1);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));
}

}  // namespace
