/*
 * Keeps the focus account: each change to its inputs goes through Recount, which reports whether
 * the answer flipped.
 */
#include "platform/engine/Application.h"

namespace engine {

bool Application::SetPlayerAway(bool away) {
    playerAway_ = away;
    return Recount();
}

bool Application::Cover() {
    ++covers_;
    return Recount();
}

bool Application::Uncover() {
    // A cover that was never taken has nothing to give back.
    if (covers_ > 0) --covers_;
    return Recount();
}

// Covers are counted, so with two up the first Uncover (2 to 1) returns false and the second (1 to
// 0) returns true, provided the player is not away.
bool Application::Recount() {
    const bool focused = !playerAway_ && covers_ == 0;
    if (focused == focused_) return false;
    focused_ = focused;
    return true;
}

const char* ToString(Reachability r) {
    switch (r) {
        case Reachability::None:
            return "NotReachable";
        case Reachability::Carrier:
            return "ReachableViaCarrierDataNetwork";
        case Reachability::LocalArea:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "NotReachable";
}

}  // namespace engine
