/*
 * Posts a task that raises TokenReceived, passing this service as sender and the token kept in the
 * task.
 */
#include "platform/vendors/firebase/Messaging.h"

namespace vendors::firebase {

void Messaging::DeliverToken(std::string token, double afterSeconds) {
    engine_.Scheduler().PostAfter(afterSeconds, [this, token = std::move(token)] {
        TokenReceived.Invoke(*this, TokenReceivedEventArgs{token});
    });
}

}  // namespace vendors::firebase
