/*
 * Turns a reachability value into fixed text; a value outside the three enumerators falls past the
 * switch and reads as not reachable.
 */
#include "platform/engine/Application.h"

namespace engine {

const char* ToString(Reachability r) {
    switch (r) {
        case Reachability::None:
            return "NotReachable";
        case Reachability::Carrier:
            return "ReachableViaCarrierDataNetwork";
        case Reachability::LocalArea:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

}  // namespace engine
