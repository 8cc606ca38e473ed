#include "platform/vendors/tracking/TrackingTransparency.h"

namespace vendors::tracking {

void TrackingTransparency::RequestAuthorization(Callback onStatus) {
    requests_.push_back(engine_.Time().realTime());
    if (!answers) return;
    // The system asks once; later requests answer with the first answer.
    const std::int32_t answer = answered_ != 0 ? answered_ : status;
    engine_.Scheduler().PostAfter(answerAfterSeconds, [this, onStatus, answer] {
        answered_ = answer;
        if (onStatus) onStatus(answer);
    });
}

}  // namespace vendors::tracking
