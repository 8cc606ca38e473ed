#include "platform/packages/VirtualKeys.h"

namespace packages {

void VirtualKeys::SetKey(const std::string& name, bool down) {
    State& state = keys_[name];
    // Pressing a key that is already down is not a new press; a reader asking
    // for the press edge must not see it twice.
    if (state.down == down) return;
    state.down = down;
    state.changedFrame = engine_.Time().frameCount();
}

bool VirtualKeys::GetKey(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}

bool VirtualKeys::GetKeyDown(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down &&
           it->second.changedFrame == engine_.Time().frameCount();
}

bool VirtualKeys::GetKeyUp(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && !it->second.down &&
           it->second.changedFrame == engine_.Time().frameCount();
}

}  // namespace packages
