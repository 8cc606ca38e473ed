/*
 * Runs malformed and borderline JSON through the parser, the writer, the UTF-8 check and the field
 * reader. A refused text gives an empty optional plus a reason in the caller's string. The field
 * reader walks a parsed document from the root, and fields reached from it report into the string
 * given to that root, with the path of the bad value. The first reason written there stays, so the
 * tests compare the string as well as the result and give each case a fresh one.
 */
#include "platform/engine/JsonDocument.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/CaseName.h"

namespace engine {
namespace {

// Wraps `inner` in `depth` arrays: Nested(2) is "[[1]]". With no spaces in it, the text can also
// be compared directly with a compact dump.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// `says` is a part of the expected reason, not the whole of it; `text` is a std::string because
// some inputs are built at run time.
struct RefusedCase {
    const char* name;
    std::string text;
    const char* says;
};

class JsonRefused : public ::testing::TestWithParam<RefusedCase> {};

// Each of these once escaped the reader as an exception or a stack overflow.
TEST_P(JsonRefused, IsRefusedWithAReasonAndNeverThrows) {
    std::string problem;
    std::optional<nlohmann::json> parsed;
    EXPECT_NO_THROW(parsed = ParseJson(GetParam().text, &problem));
    EXPECT_FALSE(parsed);
    EXPECT_NE(problem.find(GetParam().says), std::string::npos) << problem;
    // The reason must be in plain words: the JSON library's own exception messages start with this
    // prefix, which must not reach the caller.
    EXPECT_EQ(problem.find("[json.exception"), std::string::npos) << problem;
}

// Nested(101) is one past the limit, and the next test accepts Nested(100), so the two together
// pin the boundary. The names hold spaces, which gtest does not allow in a parameter name, hence
// the pass through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRefused,
    ::testing::Values(
        RefusedCase{"bare number beyond a double", "1e400", "number overflow"},
        RefusedCase{"negative number beyond a double", "-1e400", "number overflow"},
        RefusedCase{"field beyond a double", R"({"batteryLevel": 1e400})", "number overflow"},
        RefusedCase{"nested 50000 deep", Nested(50000), "nested deeper than 100"},
        RefusedCase{"objects nested 50000 deep", R"({"values": {"X": )" + Nested(50000) + "}}",
                    "nested deeper than 100"},
        RefusedCase{"one level too deep", Nested(101), "nested deeper than 100"},
        RefusedCase{"string not UTF-8", "\"\xff\"", "invalid string"},
        RefusedCase{"cut short", R"({"a": [1, 2)", "unexpected end"},
        RefusedCase{"empty", "", "unexpected end"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(JsonDocument, ReadsWhatIsWithinBounds) {
    auto deepest = ParseJson(Nested(100));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(DumpJson(*deepest), Nested(100));
    // Brackets inside strings are text, not depth; an escaped quote does not end one.
    const std::string text = R"({"a": ")" + std::string(500, '[') + R"(\"[[[", "b": 1.5e300})";
    // Counted as depth, the 500 brackets inside the string would be far past the limit of 100 and
    // the text would be refused.
    auto parsed = ParseJson(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["b"], 1.5e300);
}

TEST(JsonDocument, DumpReplacesBytesThatAreNotUtf8) {
    nlohmann::json value{{"key", std::string("ca\xff")}};
    // The stray byte FF comes out as EF BF BD, the UTF-8 form of U+FFFD. The library's default
    // dump would throw on such a string instead.
    EXPECT_EQ(DumpJson(value), "{\"key\":\"ca\xEF\xBF\xBD\"}");
}

TEST(JsonDocument, Utf8IsCheckedByTheRules) {
    struct Case {
        std::string text;
        bool utf8;
    };
    // The text with a NUL gives its length, 3 + 1 + 6 = 10, because a string built from the bare
    // literal would end at "nul" and never test the byte.
    const Case cases[] = {
        {"plain", true},
        {"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x9A\x97", true},
        {std::string("nul\0inside", 10), true},
        {"\xff", false},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE2\x28\xA1", false},      // bad continuation
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A reader sees the first bad value of a document with the path to it, and
// a field left out leaves the caller's value alone.
TEST(JsonField, ABadValueIsNamedByItsPathAndAnAbsentOneKeepsTheDefault) {
    // Most values are bad for just one kind of read: 1e39 fits a double but not a float, and
    // "huge" is 2^63, one more than the largest long long.
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "missions": [{"name": "Intro", "checkpoints": [{"position": [1, 2, 3]},
                                                        {"position": [1, "up", 3]}]}],
        "count": 7, "ratio": 1.5, "flag": "yes", "big": 1e39, "fraction": 2.5,
        "huge": 9223372036854775808.0,
        "list": [1, 2, 3]
    })");
    using Read = bool (*)(const JsonField&);
    // The readers capture nothing, so they convert to the plain function pointer `Read`; each
    // returns false when its read was refused.
    const struct {
        const char* what;
        Read read;
        const char* problem;
    } cases[] = {
        {"a point in a list in a list",
         [](const JsonField& d) {
             const JsonField points = *d.At("missions")->operator[](0).At("checkpoints");
             // The first point reads well, so && goes on to the second, whose middle entry is
             // text. The path must therefore name checkpoints[1], not checkpoints[0].
             return points[0].At("position")->Point() && points[1].At("position")->Point();
         },
         "missions[0].checkpoints[1].position must be a point of three numbers"},
        {"a count out of its range",
         [](const JsonField& d) { return d.At("count")->Int(0, 4).has_value(); },
         "count (7) must be between 0 and 4"},
        {"a count below its range",
         [](const JsonField& d) { return d.At("count")->Int(8, 10).has_value(); },
         "count (7) must be between 8 and 10"},
        {"a whole number past a long long",
         [](const JsonField& d) {
             // As a double, the largest long long rounds up to 2^63, equal to "huge". A range
             // check done only in doubles would let the value through, and converting it would
             // overflow.
             return d.At("huge")->Int(0, std::numeric_limits<long long>::max()).has_value();
         },
         "huge (9.223372036854776e+18) must be between 0 and 9223372036854775807"},
        {"a rate out of its range",
         [](const JsonField& d) { return d.At("ratio")->Number(0, 1).has_value(); },
         "ratio (1.5) must be between 0 and 1"},
        {"a switch given as text",
         [](const JsonField& d) {
             bool flag = false;
             return d.Read("flag", flag);
         },
         "flag must be true or false"},
        {"a number past a float",
         [](const JsonField& d) { return d.At("big")->Float().has_value(); },
         "big is out of float range"},
        {"a fraction for a count",
         [](const JsonField& d) { return d.At("fraction")->Int(0, 10).has_value(); },
         "fraction must be a whole number"},
        {"a required member left out",
         [](const JsonField& d) {
             // Asking for a member with At makes it required, so its absence is a problem; Read,
             // used at the end of this test, accepts an absent one.
             return d.At("missions")->operator[](0).At("reward").has_value();
         },
         "missions[0].reward is missing"},
        {"a list longer than allowed", [](const JsonField& d) { return d.At("list")->IsList(2); },
         "list has 3 entries, more than 2"},
        {"a member of a list",
         [](const JsonField& d) { return d.At("list")->At("name").has_value(); },
         "list must be an object"},
        {"only the first problem is told",
         [](const JsonField& d) {
             // This result is dropped on purpose: the failure fills the string, and the bad flag
             // read next must not replace that reason.
             d.At("count")->Int(0, 4);
             return d.At("flag")->Bool().has_value();
         },
         "count (7) must be between 0 and 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(c.read(JsonField(doc, problem)));
        EXPECT_EQ(problem, c.problem);
    }

    std::string problem;
    const JsonField root(doc, problem);
    float absent = 4.5f;
    int count = 1;
    EXPECT_TRUE(root.Read("speed", absent));
    // The same 7 that was refused for 0 to 4 is within 0 to 10, so it replaces the 1, while the
    // absent "speed" leaves 4.5 as it was.
    EXPECT_TRUE(root.Read("count", count, 0, 10));
    EXPECT_EQ(absent, 4.5f);
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
}  // namespace engine
