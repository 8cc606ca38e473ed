#pragma once

#include <string>
#include <vector>

namespace app {

// What to tell someone who wrote a name that is not there: "known: A, B, C"
// when there are few names to choose from, else "nearest: A, B, C" with the
// few nearest in spelling (edits of one letter, case ignored) and those that
// begin or contain the word.
std::string NearestNames(const std::string& word, const std::vector<std::string>& names);

// The few names nearest to `word`, nearest first; may be empty.
std::vector<std::string> Nearest(const std::string& word, const std::vector<std::string>& names,
                                 std::size_t most = 3);

}  // namespace app
