#include "app/lib/NearestNames.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

// A list this short is shown whole.
constexpr std::size_t kShowAll = 12;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Letters added, dropped, changed or swapped with their neighbour: "tpa" is
// one slip from "tap".
std::size_t EditDistance(const std::string& a, const std::string& b) {
    const std::size_t w = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * w);
    for (std::size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t& cell = d[i * w + j];
            cell = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                             d[(i - 1) * w + j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                cell = std::min(cell, d[(i - 2) * w + j - 2] + 1);
            }
        }
    }
    return d[a.size() * w + b.size()];
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

std::vector<std::string> Nearest(const std::string& word, const std::vector<std::string>& names,
                                 std::size_t most) {
    const std::string w = Lower(word);
    struct Scored {
        std::size_t score;
        const std::string* name;
    };
    std::vector<Scored> scored;
    for (const std::string& name : names) {
        const std::string n = Lower(name);
        std::size_t d = EditDistance(w, n);
        // A name that holds the word, or the word the name, is near however
        // long the rest: "Play" for "PlayButton".
        if (!w.empty() && (n.find(w) != std::string::npos || w.find(n) != std::string::npos)) {
            d = std::min(d, std::size_t{1});
        }
        // Past a third of the word's length the spelling is not a slip.
        if (d <= std::max<std::size_t>(2, w.size() / 3)) scored.push_back({d, &name});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score < b.score; });
    std::vector<std::string> out;
    for (const Scored& s : scored) {
        if (out.size() == most) break;
        if (std::find(out.begin(), out.end(), *s.name) == out.end()) out.push_back(*s.name);
    }
    return out;
}

std::string NearestNames(const std::string& word, const std::vector<std::string>& names) {
    if (names.empty()) return "there are none";
    if (names.size() <= kShowAll) return "known: " + Join(names);
    std::vector<std::string> near = Nearest(word, names);
    if (near.empty()) return "none is near; " + std::to_string(names.size()) + " in all";
    return "nearest: " + Join(near);
}

}  // namespace app
