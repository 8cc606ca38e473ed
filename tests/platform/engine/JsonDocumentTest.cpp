/*
 * Feeds JSON text to ParseJson, DumpJson and IsUtf8 and checks what comes back. Refused input runs
 * through one parameterised test, where each row pairs a text with a fragment that the reported
 * problem must contain. Accepted input is tried at exactly 100 levels and with many more brackets
 * inside a string. The last two tests deal with bytes that are not UTF-8.
 */
#include "platform/engine/JsonDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace engine {
namespace {

// Depth 2 gives [[1]]: the default inner value adds no level of its own.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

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
    // The macro wraps its statement in a block of its own, so parsed has to be declared outside it
    // to be read afterwards.
    EXPECT_NO_THROW(parsed = ParseJson(GetParam().text, &problem));
    EXPECT_FALSE(parsed);
    EXPECT_NE(problem.find(GetParam().says), std::string::npos) << problem;
    // The JSON library starts its exception messages with this prefix, so the reason must not be
    // its raw text.
    EXPECT_EQ(problem.find("[json.exception"), std::string::npos) << problem;
}

// Row names hold spaces, which gtest does not accept in a test name, so they go through CaseName
// and must stay distinct after it.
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
    // 100 is the deepest accepted level; the table above refuses 101.
    auto deepest = ParseJson(Nested(100));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(DumpJson(*deepest), Nested(100));
    // Brackets inside strings are text, not depth; an escaped quote does not end one.
    const std::string text = R"({"a": ")" + std::string(500, '[') + R"(\"[[[", "b": 1.5e300})";
    auto parsed = ParseJson(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["b"], 1.5e300);
}

TEST(JsonDocument, DumpReplacesBytesThatAreNotUtf8) {
    nlohmann::json value{{"key", std::string("ca\xff")}};
    EXPECT_EQ(DumpJson(value), "{\"key\":\"ca\xEF\xBF\xBD\"}");
}

TEST(JsonDocument, Utf8IsCheckedByTheRules) {
    struct Case {
        std::string text;
        bool utf8;
    };
    // The nul row spells out its length because building from the literal alone would stop after
    // three bytes. Decoded naively, C0 AF and E0 80 AF both give 2F, ED A0 80 gives D800 and F4 90
    // 80 80 gives 110000.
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
