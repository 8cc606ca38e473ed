#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// A parameterised case's name as GoogleTest accepts it and `ctest -R` can pick
// it: the words of a description run together, each capitalised, anything but
// letters and digits dropped ("never written" -> "NeverWritten", "29.5 s" ->
// "29_5S": a dot between digits becomes an underscore, "-1" "Minus1").
inline std::string CaseName(std::string_view text) {
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            out += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
            continue;
        }
        const bool between =
            c == '.' && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back())) &&
            i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (between) out += '_';
        // A sign, not a hyphen: "-1" but not the one in "UTF-8".
        const bool sign =
            c == '-' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))) &&
            i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (sign) out += "Minus";
        wordStart = !between;
    }
    return out.empty() ? std::string("Case") : out;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: the case as it prints (its
// operator<< or PrintTo), made a name.
struct PrintedCaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return CaseName(::testing::PrintToString(info.param));
    }
};
