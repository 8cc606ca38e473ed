#include "platform/vendors/tracking/TrackingTransparency.h"

namespace vendors::tracking {

void TrackingTransparency::RequestAuthorization(Callback onStatus) {
    requests_.push_back(engine_.realTime());
    if (!answers) return;
    const std::int32_t answer = status;
    engine_.PostAfter(answerAfterSeconds, [onStatus, answer] {
        if (onStatus) onStatus(answer);
    });
}

}  // namespace vendors::tracking
