#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/Clock.h"

class FirebaseManager;
namespace vendors::max {
struct AdInfo;
class MaxSdk;
}  // namespace vendors::max

// What every ad format manager does the same way: the "ad_impression" event of
// a MAX payment, the growing delay of a retried load, and handing a caller's
// callback over exactly once.
namespace AdManagerRules {

// EnableQualityAdjuster and DisableSDKOnLowMemory both on and the device
// graded Poor. Logs nothing: each caller logs the line where its own go.
bool PoorDeviceGateApplies(const FirebaseManager& firebase);

// The same gate for the managers, which stop serving while it holds. Logs its
// line when it holds.
bool PoorDeviceGateHolds();

// The MAX SDK of the current engine.
vendors::max::MaxSdk& Max();

// The current UTC instant of the engine's clock.
engine::Clock::TimePoint UtcNow();

// "ad_impression" with its six parameters, straight to Firebase Analytics,
// while Firebase can take events; otherwise nothing, and nothing is kept.
void LogMaxAdImpression(const vendors::max::AdInfo& adInfo);

// Counts one more retry and answers its delay: 2 to the power of
// min(6, attempts) seconds. The count is never reset, not even by a success.
double NextRetryDelay(std::int32_t& retryAttempt);

// Takes the callback out before calling it, so a network that answers twice,
// or late, finds nothing left to call.
inline void InvokeOnce(std::function<void()>& callback) {
    std::function<void()> taken = std::exchange(callback, {});
    if (taken) taken();
}

}  // namespace AdManagerRules
