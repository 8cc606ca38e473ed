/*
 * Tests remote configuration from single values up to whole profiles. Typed readings and the
 * defaults map are checked alone; the fixture tests then follow a value from the server through
 * fetch and activation, where each asynchronous step takes effect only once frames are stepped.
 * The last tests cover loading a profile from JSON, which also sets the reply the next fetch
 * gives, and the scripted dependency check.
 */
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "support/EngineTest.h"

namespace {

using vendors::firebase::ConfigValue;
using vendors::firebase::DefaultsMap;
using vendors::firebase::Future;
using vendors::firebase::FutureStatus;
using vendors::firebase::RemoteConfig;
using vendors::firebase::Reply;
using vendors::firebase::Variant;

TEST(ConfigValueTest, TypedReadingsAcceptTheirFormsAndRefuseOthers) {
    struct Case {
        Variant value;
        const char* reading;
        std::string expected;  // empty: the reading throws
    };
    // Turns each reading into text so one table can hold them all. std::to_string prints a double
    // with six decimals, which is why 2.5 is expected as "2.500000", while StringValue gives 0.1
    // as "0.1".
    auto read = [](const ConfigValue& v, const std::string& reading) -> std::string {
        if (reading == "long") return std::to_string(v.LongValue());
        if (reading == "bool") return v.BooleanValue() ? "true" : "false";
        if (reading == "double") return std::to_string(v.DoubleValue());
        return v.StringValue();
    };
    // Conversions that would lose or invent meaning are refused: 2.0 reads as the long 2 but 2.5
    // does not, and an integer reads as a bool for 1 but not for 2.
    const Case cases[] = {
        {std::int32_t{30}, "long", "30"},
        {std::string("45"), "long", "45"},
        {std::string(" 7 "), "long", "7"},
        {2.0, "long", "2"},
        {2.5, "long", ""},
        {std::string("45.5"), "long", ""},
        {std::string("abc"), "long", ""},
        {true, "long", ""},
        {true, "bool", "true"},
        {std::string("TRUE"), "bool", "true"},
        {std::string("0"), "bool", "false"},
        {std::int64_t{1}, "bool", "true"},
        {std::int64_t{2}, "bool", ""},
        {std::string("maybe"), "bool", ""},
        {std::string("2.5"), "double", "2.500000"},
        {std::int32_t{3}, "double", "3.000000"},
        {std::string("nan"), "double", ""},
        {std::string("x"), "double", ""},
        {false, "string", "false"},
        {0.1, "string", "0.1"},
        {std::int64_t{-4}, "string", "-4"},
        {std::string("text"), "string", "text"},
    };
    for (const Case& c : cases) {
        const ConfigValue v(c.value, ConfigValue::Source::Remote);
        SCOPED_TRACE(std::string(c.reading) + " of " + vendors::firebase::ToServedText(c.value));
        if (c.expected.empty()) {
            EXPECT_THROW(read(v, c.reading), std::runtime_error);
        } else {
            EXPECT_EQ(read(v, c.reading), c.expected);
        }
    }
    // A key nobody knows reads as the empty static value.
    const ConfigValue none;
    // Unlike a value that is present but doesn't fit, an unknown key never throws in these
    // readings.
    EXPECT_EQ(none.LongValue(), 0);
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.DoubleValue(), 0.0);
    EXPECT_EQ(none.StringValue(), "");
    EXPECT_EQ(none.source(), ConfigValue::Source::Static);
}

TEST(DefaultsMapTest, KeepsFirstInsertionOrderAndReplacesInPlace) {
    DefaultsMap map;
    map.Set("b", 1);
    map.Set("a", true);
    // The second Set changes the type as well, from a number to text, and "b" keeps its place
    // ahead of "a".
    map.Set("b", std::string("again"));
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(std::get<std::string>(*map.Find("b")), "again");
    EXPECT_EQ(map.Find("c"), nullptr);
}

class RemoteConfigTest : public EngineTest {
  protected:
    RemoteConfig& remote() { return RemoteConfig::DefaultInstance(); }
};

TEST_F(RemoteConfigTest, ValuesComeFromActivatedThenDefaultsThenNothing) {
    DefaultsMap defaults;
    defaults.Set("k", std::string("default"));
    remote().SetDefaultsAsync(defaults);
    remote().SetServerValue("k", std::string("served"));
    // The defaults are set asynchronously, so until a frame has passed the key still reads as
    // unknown. The served value isn't visible either, as it needs a fetch and an activation.
    EXPECT_EQ(remote().GetValue("k").source(), ConfigValue::Source::Static);
    StepFrames(1);
    EXPECT_EQ(remote().GetValue("k").StringValue(), "default");

    remote().fetchReply = Reply::AtOnce();
    remote().FetchAsync(3600);
    StepFrames(1);
    // Fetched but not yet active.
    EXPECT_EQ(remote().GetValue("k").StringValue(), "default");
    bool activated = false;
    // The result is a pointer, so it is tested before it is read; a future without a result counts
    // as not activated.
    remote().ActivateAsync().OnCompletion(
        [&](const Future<bool>& f) { activated = f.result() && *f.result(); });
    StepFrames(1);
    EXPECT_TRUE(activated);
    EXPECT_EQ(remote().GetValue("k").StringValue(), "served");
    EXPECT_EQ(remote().GetValue("k").source(), ConfigValue::Source::Remote);

    // Nothing new fetched: activation reports false and changes nothing.
    activated = true;
    // The flag was set to true beforehand, so reading false afterwards proves that the callback
    // ran.
    remote().ActivateAsync().OnCompletion(
        [&](const Future<bool>& f) { activated = f.result() && *f.result(); });
    StepFrames(1);
    EXPECT_FALSE(activated);
}

TEST_F(RemoteConfigTest, RepliesCompleteLateNeverFailingOrTwice) {
    struct Case {
        const char* label;
        Reply reply;
        double step;
        int completions;
        int error;
    };
    const Case cases[] = {
        {"late", Reply::After(2), 1.9, 0, 0}, {"late, done", Reply::After(2), 2.1, 1, 0},
        {"never", Reply::Never(), 60, 0, 0},  {"failing", Reply::Failing("offline", 7), 0.1, 1, 7},
        {"twice", Reply::Twice(), 0.1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        remote().fetchReply = c.reply;
        int completions = 0;
        // Starts at a value none of the cases expects, so an error of 0 must have been written by
        // the callback.
        int error = -1;
        remote().FetchAsync(0).OnCompletion([&](const Future<>& f) {
            ++completions;
            error = f.error();
        });
        // The two late cases bracket the 2 s delay: nothing after 1.9 s, one completion after 2.1
        // s.
        StepSeconds(c.step);
        EXPECT_EQ(completions, c.completions);
        if (c.completions > 0) {
            EXPECT_EQ(error, c.error);
        }
        // Lets a reply still on its way arrive while completions and error exist, since the
        // callback refers to them. In the first case it comes at 2 s, after the checks at 1.9 s.
        StepSeconds(5);
    }
}

TEST_F(RemoteConfigTest, ProfileServesDocumentsAsTextAndRefusesBadShapes) {
    std::string error;
    ASSERT_TRUE(remote().LoadProfileText(
        R"({"fetchDelaySeconds":1.5,"values":{"AdsConfig":{"Configs":{}},"n":5,"b":false}})",
        &error))
        << error;
    EXPECT_EQ(remote().fetchReply.mode, Reply::Mode::Late);
    EXPECT_EQ(remote().fetchReply.seconds, 1.5);
    remote().FetchAsync(0);
    // Just past the profile's delay of 1.5 s, so the fetch is complete before the activation is
    // asked for.
    StepSeconds(1.6);
    remote().ActivateAsync();
    StepFrames(1);
    // An object in the profile is served as its compact JSON text, while the plain number next to
    // it can be read as a long.
    EXPECT_EQ(remote().GetValue("AdsConfig").StringValue(), R"({"Configs":{}})");
    EXPECT_EQ(remote().GetValue("n").LongValue(), 5);

    // Each document breaks one thing: the root type, the syntax, the type of values, a null value,
    // the fetch word and the sign of the delay.
    for (const char* bad :
         {"[]", "{", R"({"values":[]})", R"({"values":{"k":null}})",
          R"({"values":{},"fetch":"sometimes"})", R"({"values":{},"fetchDelaySeconds":-1})"}) {
        SCOPED_TRACE(bad);
        // Without this, the reason left by the previous document would satisfy the check below.
        error.clear();
        EXPECT_FALSE(remote().LoadProfileText(bad, &error));
        EXPECT_FALSE(error.empty());
    }
    // A refused profile changed nothing.
    EXPECT_EQ(remote().fetchReply.seconds, 1.5);
}

// The profile's fetch word and delay at their edges: each word and a delay
// of 0 are taken; a delay below 0 and any other word are refused by name.
TEST_F(RemoteConfigTest, ProfileFetchWordsAndDelayAreTakenAtTheirEdges) {
    const struct {
        const char* profile;
        Reply::Mode mode;
    } taken[] = {
        {R"({"values":{},"fetchDelaySeconds":0})", Reply::Mode::Late},
        {R"({"values":{},"fetch":"answer"})", Reply::Mode::Late},
        {R"({"values":{},"fetch":"never"})", Reply::Mode::Never},
        {R"({"values":{},"fetch":"fail"})", Reply::Mode::Fail},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.profile);
        // None of the rows expects AtOnce, so a profile that failed to set the mode can't pass on
        // a value left by the row before. A delay of 0 gives Late as well, not AtOnce.
        remote().fetchReply = Reply::AtOnce();
        std::string error;
        EXPECT_TRUE(remote().LoadProfileText(c.profile, &error)) << error;
        EXPECT_EQ(remote().fetchReply.mode, c.mode);
    }
    const struct {
        const char* profile;
        const char* says;
    } refused[] = {
        {R"({"values":{},"fetchDelaySeconds":-0.001})", "fetchDelaySeconds (-0.001) must be"},
        {R"({"values":{},"fetch":"Answer"})", "fetch (\"Answer\") must be answer, never or fail"},
        {R"({"values":{},"fetch":""})", "fetch (\"\") must be answer, never or fail"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.profile);
        std::string error;
        EXPECT_FALSE(remote().LoadProfileText(c.profile, &error));
        // The message must quote the refused value. The "Answer" row also shows that the words are
        // case-sensitive.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(RemoteConfigTest, DependencyCheckAnswersWithTheScriptedStatus) {
    auto& app = eng->Service<vendors::firebase::App>();
    app.dependencyStatus = vendors::firebase::DependencyStatus::UnavailableUpdating;
    std::string status;
    app.CheckAndFixDependenciesAsync().OnCompletion(
        [&](const Future<vendors::firebase::DependencyStatus>& f) {
            status = vendors::firebase::ToString(*f.result());
        });
    // Still empty straight after the call: the completion waits for the next frame even though the
    // status is already set.
    EXPECT_EQ(status, "");
    StepFrames(1);
    EXPECT_EQ(status, "UnavailableUpdating");
}

}  // namespace
