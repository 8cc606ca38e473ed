/*
 * Answers the Firebase dependency check from a script: a call is counted, gets a pending Future of
 * its own, and leaves its completion to Schedule, which is given the scripted reply and status.
 */
#include "platform/vendors/firebase/App.h"

#include "platform/vendors/firebase/Schedule.h"

namespace vendors::firebase {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // A value outside the enumerators reads as a failure, not as Available.
    return "UnavailableOther";
}

Future<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    ++checkCount_;
    // Copies of a Future share one state, so completing the copy given to Schedule also completes
    // the one returned.
    auto future = Future<DependencyStatus>::Make();
    Schedule(engine_, dependencyReply, "App CheckAndFixDependenciesAsync", future,
             dependencyStatus);
    return future;
}

}  // namespace vendors::firebase
