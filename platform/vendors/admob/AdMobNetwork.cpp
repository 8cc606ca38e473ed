#include "platform/vendors/admob/AdMobNetwork.h"

#include <algorithm>

namespace vendors::admob {

void AdMobNetwork::Note(std::string name, std::string unit, std::string detail) {
    ++counts_[name];
    // Dropped a block at a time, so a long run pays one move per `historyCap`
    // calls instead of one per call.
    const std::size_t cap = std::max<std::size_t>(1, historyCap);
    if (calls_.size() >= 2 * cap) calls_.erase(calls_.begin(), calls_.begin() + cap);
    calls_.push_back(
        {std::move(name), std::move(unit), std::move(detail), engine_.Time().realTime()});
}

int AdMobNetwork::CallCount(std::string_view name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace vendors::admob
