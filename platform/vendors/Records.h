#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/engine/RecordLog.h"

namespace vendors {

// The stand-ins keep what they record in the engine's bounded logs.
using engine::KeptRecords;
using engine::KeptRecordsScope;
using engine::kKeptRecords;
using engine::RecordLog;

// Look-ups over what a stand-in recorded: its calls and sent events all carry
// a `name`, and tests ask for them by it.
template <class Records>
int CountNamed(const Records& records, std::string_view name) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [name](const auto& r) { return r.name == name; }));
}

template <class Records>
std::vector<typename Records::value_type> Named(const Records& records, std::string_view name) {
    std::vector<typename Records::value_type> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out),
                 [name](const auto& r) { return r.name == name; });
    return out;
}

}  // namespace vendors
