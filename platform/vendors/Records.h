#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace vendors {

// Look-ups over what a stand-in recorded: its calls and sent events all carry
// a `name`, and tests ask for them by it.
template <class Record>
int CountNamed(const std::vector<Record>& records, std::string_view name) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [name](const Record& r) { return r.name == name; }));
}

template <class Record>
std::vector<Record> Named(const std::vector<Record>& records, std::string_view name) {
    std::vector<Record> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out),
                 [name](const Record& r) { return r.name == name; });
    return out;
}

}  // namespace vendors
