/*
 * Counts scripted failures down to zero; a new FailNext replaces the count and message still
 * pending instead of adding to them.
 */
#include "platform/vendors/FailingCalls.h"

#include <stdexcept>
#include <utility>

namespace vendors {

void FailingCalls::FailNext(int count, std::string message) {
    left_ = count;
    message_ = std::move(message);
}

void FailingCalls::ThrowIfDue() {
    if (left_ > 0) {
        --left_;
        throw std::runtime_error(message_);
    }
}

}  // namespace vendors
