/*
 * Checks the scenario language from its text to its effect on the app. The first half hands
 * strings to ParseScenario and looks at the time, verb and arguments it reads, at the order of the
 * lines, or at the exact wording of a refusal. The second half parses a text, schedules it on the
 * fixture's engine and steps frames of 1/60 s, so that a line timed at 1 s fires on the 60th.
 * Scheduling has to come before the stepping, and most checks stop on the very frame on which a
 * line takes effect.
 */
#include "app/lib/Scenario.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/lib/BuiltinVerbs.h"
#include "app/lib/ScenarioVerbs.h"
#include "platform/engine/Engine.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineTest.h"

namespace {

using app::ParseScenario;

// One scenario line and what the parser must make of it. The arguments are expected as the words
// of the line, so 15% stays "15%"; turning them into values is not visible here.
struct GoodLine {
    const char* line;
    double at;
    const char* verb;
    std::vector<std::string> args;
};

// The rows cover spaces and tabs as separators, a quoted name with a space in it, a comment after
// the line, and the forms each verb accepts, such as a battery level as a fraction or a
// percentage.
TEST(ScenarioParse, GoodLinesAreReadIntoTimeVerbAndArguments) {
    const GoodLine cases[] = {
        {"at 5 tap PlayButton", 5, "tap", {"PlayButton"}},
        {"at 0 tap \"Play Button\"", 0, "tap", {"Play Button"}},
        {"  at 1.25\tkey Jump down  ", 1.25, "key", {"Jump", "down"}},
        {"at 3 key Jump up # let go", 3, "key", {"Jump", "up"}},
        {"at 10 network none", 10, "network", {"none"}},
        {"at 10 network carrier", 10, "network", {"carrier"}},
        {"at 10 network wifi", 10, "network", {"wifi"}},
        {"at 20 focus lost", 20, "focus", {"lost"}},
        {"at 21 focus gained", 21, "focus", {"gained"}},
        {"at 30 lowmemory", 30, "lowmemory", {}},
        {"at 40 battery 0.15 discharging", 40, "battery", {"0.15", "discharging"}},
        {"at 40 battery 15% charging", 40, "battery", {"15%", "charging"}},
        {"at 40 battery 1 Full", 40, "battery", {"1", "Full"}},
        {"at 40 battery 0% notcharging", 40, "battery", {"0%", "notcharging"}},
        {"at 40 battery 0.5 unknown", 40, "battery", {"0.5", "unknown"}},
        {"at 50 clock +24", 50, "clock", {"+24"}},
        {"at 50 clock -1.5", 50, "clock", {"-1.5"}},
        {"at 0 clock set 2026-12-24T09:00:00+01:00",
         0,
         "clock",
         {"set", "2026-12-24T09:00:00+01:00"}},
        {"at 60 fps 24", 60, "fps", {"24"}},
        {"at 60 memory 900", 60, "memory", {"900"}},
        {"at 60 memory 900 3072", 60, "memory", {"900", "3072"}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto scenario = ParseScenario(c.line, "good.txt", error);
        // Has to be an ASSERT, since the lines below look inside the scenario.
        ASSERT_TRUE(scenario) << error;
        ASSERT_EQ(scenario->lines.size(), 1u);
        const app::ScenarioLine& l = scenario->lines[0];
        EXPECT_DOUBLE_EQ(l.at, c.at);
        EXPECT_EQ(l.verb, c.verb);
        EXPECT_EQ(l.args, c.args);
        EXPECT_EQ(l.line, 1);
        // A parsed line carries the thing to run as well as its words.
        EXPECT_TRUE(l.action);
    }
}

struct BadLine {
    const char* line;
    const char* problem;  // a part of the message
};

// Most verbs appear with a wrong count of arguments, a wrong word or a value out of range. The
// rows give just the telling part of the message, and the file and line prefix is checked once for
// all of them below.
TEST(ScenarioParse, BadLinesNameTheFileTheLineAndTheProblem) {
    // Common number parsers accept inf, nan and 1e9, and read the 5 out of 5s. The rows with those
    // spellings hold the scenario's own parser to plain decimal numbers.
    const BadLine cases[] = {
        {"tap PlayButton", "expected \"at SECONDS VERB ...\", found \"tap\""},
        {"at", "missing the time after \"at\""},
        {"at five tap PlayButton", "time must be a number of seconds of 0 or more, not \"five\""},
        {"at -1 tap PlayButton", "not \"-1\""},
        {"at inf tap PlayButton", "not \"inf\""},
        {"at nan tap PlayButton", "not \"nan\""},
        {"at 5s tap PlayButton", "not \"5s\""},
        {"at 5", "missing the verb after the time"},
        {"at 5 jump", "unknown verb \"jump\" ("},
        {"at 5 tap", "tap: takes 1 argument, got 0"},
        {"at 5 tap A B", "tap: takes 1 argument, got 2"},
        {"at 5 tap \"Play Button", "unclosed quote"},
        {"at 5 tap \"\"", "empty quoted argument"},
        {"at 5 tap Play\"Button", "a quote in the middle of a word"},
        {"at 5 key Jump pressed", "key: key state must be down or up, not \"pressed\""},
        {"at 5 key Jump", "key: takes 2 arguments, got 1"},
        {"at 5 network 5g", "network must be none, carrier or wifi, not \"5g\""},
        {"at 5 focus away", "focus must be lost or gained, not \"away\""},
        {"at 5 lowmemory now", "lowmemory: takes 0 arguments, got 1"},
        {"at 5 battery 1.5 charging", "battery level must be 0..1 or a percentage"},
        {"at 5 battery 150% charging", "not \"150%\""},
        {"at 5 battery -0.1 charging", "not \"-0.1\""},
        {"at 5 battery half charging", "not \"half\""},
        {"at 5 battery 0.5 draining", "battery status must be charging, discharging"},
        {"at 5 battery 0.5", "battery: takes 2 arguments, got 1"},
        {"at 5 clock tomorrow", "clock shift must be a number of hours"},
        {"at 5 clock +-3", "not \"+-3\""},
        {"at 5 clock 1e9", "not \"1e9\""},
        {"at 5 clock set yesterday", "clock set needs a date and time"},
        {"at 5 fps 0", "fps must be a frame rate from 1 to 1000"},
        {"at 5 fps fast", "not \"fast\""},
        {"at 5 memory", "memory needs AVAILABLE_MB"},
        {"at 5 memory -5", "memory must be a whole number of MB, not \"-5\""},
        {"at 5 memory 4000 3000", "available memory cannot exceed the total"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // The bad line is the third of its file, after a comment and a blank.
        std::string text = std::string("# header\n\n") + c.line + "\n";
        auto scenario = ParseScenario(text, "bad.txt", error);
        EXPECT_FALSE(scenario);
        // The prefix must be the first thing in the message, with the number 3: comments and blank
        // lines are skipped but still counted.
        EXPECT_EQ(error.rfind("bad.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

// The usage is the verb's own, with the part common to all lines put in front, so the reader sees
// a complete line to copy.
TEST(ScenarioParse, UsageOfTheVerbFollowsABadArgument) {
    std::string error;
    EXPECT_FALSE(ParseScenario("at 1 key Jump", "s.txt", error));
    EXPECT_NE(error.find("(usage: at SECONDS key NAME down|up)"), std::string::npos) << error;
}

TEST(ScenarioParse, EveryBadLineIsReportedAndTheScenarioIsRefusedWhole) {
    std::string error;
    auto scenario =
        ParseScenario("at 1 tap A\nat x tap B\nat 2 tap C\nat 3 fly\n", "many.txt", error);
    EXPECT_FALSE(scenario);
    auto nl = error.find('\n');
    ASSERT_NE(nl, std::string::npos) << error;
    EXPECT_EQ(error.substr(0, nl),
              "many.txt:2: time must be a number of seconds of 0 or more, not \"x\"");
    std::string second = error.substr(nl + 1);
    EXPECT_EQ(second.rfind("many.txt:4: unknown verb \"fly\" (", 0), 0u) << second;
    EXPECT_NE(second.find("cityrun --list verbs shows them all)"), std::string::npos) << second;
    // Messages are separated by a newline and none follows the last, so a second newline would
    // mean a third message or a trailing blank line.
    EXPECT_EQ(second.find('\n'), std::string::npos) << "exactly two lines: " << error;
}

TEST(ScenarioParse, CommentsBlanksAndWindowsLineEndsAreSkipped) {
    std::string error;
    // Six lines with mixed endings: a comment, two blank ones, an indented tap, a comment that
    // looks like a tap, and a last line without a newline. A carriage return left on a line would
    // show up in its text or its arguments.
    auto scenario = ParseScenario(
        "# a run\r\n\r\n   \n\tat 2 tap A # the first\r\n# at 9 tap Never\nat 1 tap B", "c.txt",
        error);
    ASSERT_TRUE(scenario) << error;
    ASSERT_EQ(scenario->lines.size(), 2u);
    // In time order, each keeping its line number and its text without the
    // comment.
    EXPECT_EQ(scenario->lines[0].text, "at 1 tap B");
    // The line at 1 s is the last of the file but comes first in time. It keeps number 6, which is
    // what its log messages will show.
    EXPECT_EQ(scenario->lines[0].line, 6);
    EXPECT_EQ(scenario->lines[1].text, "at 2 tap A");
    EXPECT_EQ(scenario->lines[1].line, 4);
}

// Sorting by time has to be stable: B at 1 s moves to the front, while A and C, both at 5 s, stay
// as written. A key pressed and released at the same time depends on this.
TEST(ScenarioParse, LinesWithTheSameTimeKeepTheOrderOfTheFile) {
    std::string error;
    auto scenario =
        ParseScenario("at 5 key A down\nat 1 key B down\nat 5 key C down\n", "o.txt", error);
    ASSERT_TRUE(scenario) << error;
    std::vector<std::string> keys;
    for (auto& l : scenario->lines) keys.push_back(l.args[0]);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "A", "C"}));
}

TEST(ScenarioParse, AScenarioHoldsAtMostItsLimitOfTimedLines) {
    // Comments and blank lines cost nothing kept and do not count.
    std::string text = "# generated\n\n";
    // Fills the scenario exactly to the limit, which must still be accepted; the two header lines
    // above are not counted.
    for (std::size_t i = 0; i < app::kMaxScenarioLines; ++i) text += "at 1 lowmemory\n";
    std::string error;
    auto largest = ParseScenario(text, "big.txt", error);
    // A failure here could carry a message for each of the many lines, so just the beginning is
    // printed.
    ASSERT_TRUE(largest) << error.substr(0, 200);
    EXPECT_EQ(largest->lines.size(), app::kMaxScenarioLines);

    text += "at 2 lowmemory\nat x bad line past the limit\n";
    // The line one past the limit ends the parsing. The bad line after it is not mentioned, which
    // the comparison of the whole message proves.
    EXPECT_FALSE(ParseScenario(text, "big.txt", error));
    // Two header lines and a full set of timed lines come first, so the offending one has the
    // number limit + 3.
    EXPECT_EQ(error, "big.txt:" + std::to_string(app::kMaxScenarioLines + 3) + ": more than " +
                         std::to_string(app::kMaxScenarioLines) +
                         " timed lines; a scenario holds at most that many");
}

TEST(ScenarioParse, AMissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(app::LoadScenario("/nonexistent/run.txt", error));
    EXPECT_EQ(error, "/nonexistent/run.txt: the scenario file does not exist");
}

// A verb whose name clashes with one listed before it, or is not a single
// lower-case word, is left out of the table: every scenario line using it
// would be refused as unknown. Walks both shipped lists.
TEST(ScenarioVerbs, EveryListedVerbIsInTheTableWithItsOwnUsage) {
    std::vector<app::ScenarioVerb> listed = app::BuiltinVerbs();
    // Adds the program's own verbs behind the built-in ones in the same vector, so the checks see
    // both lists in the order in which clashes are settled.
    app::RegisterScenarioVerbs(listed);
    ASSERT_FALSE(listed.empty());
    std::vector<std::string> names;
    for (const app::ScenarioVerb& v : listed) {
        SCOPED_TRACE(v.verb);
        names.push_back(v.verb);
        const app::ScenarioVerbs::Parser* parser = app::ScenarioVerbs::Find(v.verb);
        ASSERT_NE(parser, nullptr);
        // Where two verbs share a name, the table holds the usage of one of them, so the
        // comparison with the entry's own text uncovers the other.
        EXPECT_EQ(app::ScenarioVerbs::Usage(v.verb), v.usage);
    }
    // Needed twice: adjacent_find sees duplicates only when they are neighbours, and the table
    // gives its names in sorted order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
        << "two verbs share a name";
    EXPECT_EQ(app::ScenarioVerbs::Names(), names);
    // The word that opens each line is part of the grammar and not a verb, so looking it up gives
    // null.
    EXPECT_EQ(app::ScenarioVerbs::Find("at"), nullptr);

    std::string error;
    EXPECT_FALSE(ParseScenario("at 1 tap", "v.txt", error));
    EXPECT_EQ(error.rfind("v.txt:1: tap: ", 0), 0u) << error;
    EXPECT_NE(error.find("(usage: at SECONDS " + app::ScenarioVerbs::Usage("tap") + ")"),
              std::string::npos)
        << error;
}

// ---- applying lines to a running engine

class ScenarioRun : public EngineTest {
  protected:
    // Call it before stepping to the times in the text. The parsed scenario is a local that is
    // gone when this returns, while its lines fire later, so the engine must not be left with
    // references to it. A failed ASSERT leaves this helper alone; the test goes on with nothing
    // scheduled.
    void Schedule(const std::string& text) {
        std::string error;
        auto scenario = ParseScenario(text, "run.txt", error);
        ASSERT_TRUE(scenario) << error;
        app::ScheduleScenario(*scenario, *eng);
    }

    // The handler keeps the pointer, so the counter has to live for as long as the button can be
    // tapped. Objects may share a name.
    ui::Button* MakeButton(const std::string& name, int* clicks) {
        auto* button = eng->CreateObject(name)->AddComponent<ui::Button>();
        button->onClick.Add([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(ScenarioRun, ALineTakesEffectOnTheFrameItsTimeIsReached) {
    int clicks = 0;
    MakeButton("PlayButton", &clicks);
    Schedule("at 1.5 tap PlayButton");
    // 1.5 s is 90 frames of 1/60 s. After 89 the time is not reached yet, and the next one fires
    // the line.
    StepFrames(89);
    EXPECT_EQ(clicks, 0);
    StepFrames(1);  // real time 1.5
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Logged("Scenario run.txt:1: at 1.5 tap PlayButton"));
    // A line is used up once it has fired, so later frames do not tap again.
    StepSeconds(2);
    EXPECT_EQ(clicks, 1);
}

// There is no earlier frame for a time of zero, so it must not be treated as already missed.
TEST_F(ScenarioRun, ALineAtZeroRunsInTheFirstFrame) {
    int clicks = 0;
    MakeButton("PlayButton", &clicks);
    Schedule("at 0 tap PlayButton");
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
}

// Five ways to miss: no such object, an inactive one, one without a button, a button switched off,
// and a working button inside a switched-off group. Each is timed apart from the others and logs
// its own reason, while the shared counter shows that no handler ran.
TEST_F(ScenarioRun, TapsThatCannotLandAreLoggedErrorsNotCrashes) {
    int clicks = 0;
    MakeButton("Locked", &clicks)->SetInteractable(false);
    engine::GameObject* hidden = eng->CreateObject("Hidden");
    hidden->AddComponent<ui::Button>()->onClick.Add([&clicks] { ++clicks; });
    hidden->SetActive(false);
    eng->CreateObject("Label");
    engine::GameObject* group = eng->CreateObject("Panel");
    group->AddComponent<ui::CanvasGroup>()->SetInteractable(false);
    // The button itself stays enabled; it is the CanvasGroup on its parent that blocks the tap.
    auto* inGroup = eng->CreateObject("InPanel", group)->AddComponent<ui::Button>();
    inGroup->onClick.Add([&clicks] { ++clicks; });

    Schedule(
        "at 0.1 tap Nowhere\nat 0.2 tap Hidden\nat 0.3 tap Label\nat 0.4 tap Locked\n"
        "at 0.5 tap InPanel");
    StepSeconds(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(
        log.Contains("Scenario run.txt:1: at 0.1 tap Nowhere: no active object named \"Nowhere\""));
    EXPECT_TRUE(
        log.Contains("Scenario run.txt:2: at 0.2 tap Hidden: no active object named \"Hidden\""));
    EXPECT_TRUE(log.Contains("Scenario run.txt:3: at 0.3 tap Label: \"Label\" has no button"));
    EXPECT_TRUE(log.ContainsSubstring(
        "Scenario run.txt:4: at 0.4 tap Locked: the button on \"Locked\" cannot be tapped now"));
    EXPECT_TRUE(log.ContainsSubstring(
        "Scenario run.txt:5: at 0.5 tap InPanel: the button on \"InPanel\" cannot be tapped now"));
    // Each as an error, which the run counts: logged at a lower level it
    // would pass as a run that went well.
    int errors = 0;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error) ++errors;
    }
    EXPECT_EQ(errors, 5);
}

TEST_F(ScenarioRun, ATapGoesToTheNamedObjectWhoseButtonCanTakeIt) {
    int locked = 0;
    int open = 0;
    // Created first, so a search that stopped at the first object with this name would find a
    // button that cannot be tapped and report an error instead of tapping the second.
    MakeButton("Twin", &locked)->SetInteractable(false);
    MakeButton("Twin", &open);
    Schedule("at 0 tap Twin");
    StepFrames(1);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(open, 1);
}

TEST_F(ScenarioRun, KeysAreHeldInTheVirtualKeyTable) {
    Schedule("at 1 key Jump down\nat 2 key Jump up");
    auto& keys = eng->Service<packages::VirtualKeys>();
    StepSeconds(1);
    EXPECT_TRUE(keys.GetKey("Jump"));
    // The pressed edge lasts for the one frame in which the key goes down. The step before ends
    // exactly there, at frame 60, and one frame later the key is still held but the edge is gone.
    EXPECT_TRUE(keys.GetKeyDown("Jump"));
    StepFrames(1);
    EXPECT_TRUE(keys.GetKey("Jump"));
    EXPECT_FALSE(keys.GetKeyDown("Jump"));
    // 60 + 1 + 59 frames make 120, which is 2 s, the single frame in which the release can be
    // seen.
    StepFrames(59);  // the frame of 2 s
    EXPECT_FALSE(keys.GetKey("Jump"));
    EXPECT_TRUE(keys.GetKeyUp("Jump"));
}

TEST_F(ScenarioRun, NetworkLinesSetReachability) {
    Schedule("at 1 network none\nat 2 network carrier\nat 3 network wifi");
    // Each step of a second ends on the frame of the next line, so every state is seen before the
    // following line replaces it.
    StepSeconds(1);
    EXPECT_EQ(eng->app().reachability(), engine::Reachability::None);
    StepSeconds(1);
    EXPECT_EQ(eng->app().reachability(), engine::Reachability::Carrier);
    StepSeconds(1);
    EXPECT_EQ(eng->app().reachability(), engine::Reachability::LocalArea);
}

// Writes down the operating-system notices in the order they arrive.
class Notices : public engine::Component {
  public:
    std::vector<std::string> seen;

  protected:
    void OnFocus(bool focused) override { seen.push_back(focused ? "focus" : "unfocus"); }
    void OnPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnLowMemory() override { seen.push_back("lowmemory"); }
};

TEST_F(ScenarioRun, FocusLinesPauseBeforeLosingFocusAndRegainFocusBeforeResuming) {
    // Added before the first frame, so the listener also gets the focus notice of the launch,
    // which the expected list has to begin with.
    auto* notices = eng->CreateObject("Listener")->AddComponent<Notices>();
    Schedule("at 1 focus lost\nat 2 focus gained\nat 3 lowmemory");
    StepSeconds(1);
    EXPECT_TRUE(eng->app().paused());
    EXPECT_FALSE(eng->app().focused());
    // Covers the lines at 2 s and 3 s together; the list keeps the order in which their notices
    // came.
    StepSeconds(2);
    // The first is the focus the app gets with its launch.
    EXPECT_EQ(notices->seen, (std::vector<std::string>{"focus", "pause", "unfocus", "focus",
                                                       "resume", "lowmemory"}));
    EXPECT_FALSE(eng->app().paused());
    EXPECT_TRUE(eng->app().focused());
}

TEST_F(ScenarioRun, BatteryLinesSetLevelAndStatusOfTheDevice) {
    // Both ways to write a level: 15% becomes 0.15 and also a capacity of 15, while a bare 1 is
    // the fraction 1.0 and so a full battery, not one percent.
    Schedule("at 1 battery 15% discharging\nat 2 battery 1 Full");
    StepSeconds(1);
    EXPECT_FLOAT_EQ(eng->device().batteryLevel, 0.15f);
    EXPECT_EQ(eng->device().batteryCapacityPercent, 15);
    EXPECT_EQ(eng->device().batteryStatus, engine::Device::BatteryStatus::Discharging);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(eng->device().batteryLevel, 1.f);
    EXPECT_EQ(eng->device().batteryStatus, engine::Device::BatteryStatus::Full);
}

// The line sets the offset along with the time: 09:00 at +01:00 must show as nine on the phone and
// as 08:00 in UTC.
TEST_F(ScenarioRun, ClockSetPutsThePhoneAtALocalTimeAndOffset) {
    Schedule("at 1 clock set 2026-12-24T09:00:00+01:00");
    StepSeconds(1);
    EXPECT_EQ(eng->clock().UtcOffsetMinutes(), 60);
    // The first 19 characters are the date and the time to the second. The rest is cut off, since
    // the offset has its own check above.
    EXPECT_EQ(engine::Clock::FormatIso8601Local(eng->clock().LocalNow(), 60).substr(0, 19),
              "2026-12-24T09:00:00");
    auto expectedUtc = engine::Clock::ParseIso8601("2026-12-24T08:00:00Z")->first;
    // Exact equality holds because the step ended on the frame that set the clock. A further frame
    // would already have moved it on.
    EXPECT_EQ(eng->clock().UtcNow(), expectedUtc);
}

// An fps line changes the frame time the phone reports, 0.05 s for 20, and leaves the simulation
// at 1/60 s. A memory line with one number changes what is available and keeps the total set
// earlier.
TEST_F(ScenarioRun, FpsAndMemoryLinesChangeWhatThePhoneReports) {
    Schedule("at 1 fps 20\nat 1 memory 700 3072\nat 2 memory 500");
    StepSeconds(1);
    EXPECT_DOUBLE_EQ(eng->Time().smoothedFrameTime(), 1.0 / 20.0);
    EXPECT_DOUBLE_EQ(eng->Time().frameDelta(), 1.0 / 60.0);  // the loop keeps its step
    EXPECT_EQ(eng->device().availableMemoryMB, 700);
    EXPECT_EQ(eng->device().systemMemoryMB, 3072);
    StepSeconds(1);
    EXPECT_EQ(eng->device().availableMemoryMB, 500);
    EXPECT_EQ(eng->device().systemMemoryMB, 3072);
}

TEST_F(ScenarioRun, ClockLinesShiftTheWallClockByHours) {
    Schedule("at 1 clock +24\nat 2 clock -1.5");
    StepFrames(1);
    // Read before the first shift, as the base for both measurements.
    auto before = eng->clock().UtcNow();
    StepSeconds(1);  // lands on the frame of 1 s
    double days = engine::Clock::DaysBetween(before, eng->clock().UtcNow());
    // The shift comes on top of the second that passes anyway, so a day and one second are
    // expected. The tolerance of 0.05 s allows for three frames.
    EXPECT_NEAR(days, 1.0 + 1.0 / 86400.0, 0.05 / 86400.0);
    StepSeconds(1);
    days = engine::Clock::DaysBetween(before, eng->clock().UtcNow());
    // Shifts add up: 24 - 1.5 gives 22.5 hours, or 0.9375 of a day, plus the two seconds stepped
    // since the base.
    EXPECT_NEAR(days, (24.0 - 1.5) / 24.0 + 2.0 / 86400.0, 0.05 / 86400.0);
}

}  // namespace
