/*
 * Checks how a slider keeps its value inside its range and when it tells listeners. The fixture
 * records each reported value in heard, so tests can compare the full sequence and not just the
 * final value.
 */
#include "platform/ui/Slider.h"

#include <cmath>
#include <vector>

#include "support/EngineTest.h"

namespace {

class SliderTest : public EngineTest {
  protected:
    // This initializer runs before any SetUp, so it relies on the base class constructor having
    // created the engine.
    ui::Slider* slider = eng->CreateObject("Volume")->AddComponent<ui::Slider>();
    std::vector<float> heard;
    SliderTest() {
        slider->onValueChanged.Subscribe([this](float v) { heard.push_back(v); });
    }
};

TEST_F(SliderTest, ValueIsClampedToTheRange) {
    struct Case {
        float min, max, set, expected;
    };
    const Case cases[] = {
        {0.f, 1.f, 0.25f, 0.25f}, {0.f, 1.f, 1.5f, 1.f},    {0.f, 1.f, -3.f, 0.f},
        {10.f, 20.f, 5.f, 10.f},  {10.f, 20.f, 25.f, 20.f}, {-5.f, -1.f, 0.f, -1.f},
        {2.f, 2.f, 7.f, 2.f},     {5.f, 1.f, 3.f, 3.f},  // ends given the wrong way round
        {5.f, 1.f, 9.f, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "] set " << c.set);
        // The cases reuse one slider, so the range passes through mixed ends on the way; only the
        // value after SetValue is checked.
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected);
    }
}

TEST_F(SliderTest, MovingAnEndPullsTheValueInAndTellsListeners) {
    slider->SetMaxValue(100.f);
    slider->SetValue(80.f);
    slider->SetMaxValue(50.f);
    slider->SetMinValue(60.f);  // now [50, 60] read either way; 50 stays inside
    EXPECT_EQ(slider->value(), 50.f);
    EXPECT_EQ(heard, (std::vector<float>{80.f, 50.f}));
}

TEST_F(SliderTest, OnlyRealChangesAreHeardAndNanIsRefused) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    // Clamped to 1 and heard as 1, not as the 7 asked for.
    slider->SetValue(7.f);
    slider->SetValue(1.f);  // already clamped to 1
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 1.f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.f}));
    EXPECT_TRUE(Logged("Slider on 'Volume' refused a value that is not a number"));
}

}  // namespace
