#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A parameterised case's name as GoogleTest accepts it and `ctest -R` can pick
// it: the words of a description run together, each capitalised, anything but
// letters and digits dropped ("never written" -> "NeverWritten", "29.5 s" ->
// "29_5S"; a dot between digits becomes an underscore).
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
        if (c == '-' && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            out += "Minus";
        }
        wordStart = !between;
    }
    return out.empty() ? std::string("Case") : out;
}
