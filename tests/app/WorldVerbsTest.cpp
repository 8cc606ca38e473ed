/*
 * Parses the city's verbs without a city or an engine: one text of twelve good lines must be
 * accepted whole, then bad lines are tried singly so that each error can be matched to its cause.
 * Both parts go through the same ParseScenario call as other scenarios.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/lib/Scenario.h"

// The city's scenario verbs check their arguments when the file is read.
TEST(WorldVerbs, GoodLinesAreAcceptedAndBadOnesNamedWithTheirProblem) {
    std::string error;
    auto good = app::ParseScenario(
        "at 1 walk 640 700\nat 2 attack pedestrian\nat 3 attack police\nat 4 enter car\n"
        "at 5 enter bike\nat 6 vehicle\nat 7 throttle 1\nat 8 steer -0.5\nat 9 brake on\n"
        "at 10 drive 300 500\nat 11 ram police\nat 12 stop\n",
        "city.txt", error);
    ASSERT_TRUE(good) << error;
    // Twelve lines in and twelve out, so none was dropped silently.
    EXPECT_EQ(good->lines.size(), 12u);

    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"at 1 walk 640", "takes X Z"},
        {"at 1 walk east 700", "expected a number"},
        {"at 1 attack dog", "attack takes pedestrian or police"},
        {"at 1 enter boat", "enter takes car or bike"},
        {"at 1 vehicle now", "vehicle takes no arguments"},
        {"at 1 throttle 2", "expected a number from -1 to 1"},
        {"at 1 brake maybe", "brake takes on or off"},
        {"at 1 ram", "ram takes pedestrian or police"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so a message left by the previous one cannot satisfy the checks.
        std::string why;
        EXPECT_FALSE(app::ParseScenario(c.line, "city.txt", why));
        EXPECT_NE(why.find("city.txt:1:"), std::string::npos) << why;
        EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
}
