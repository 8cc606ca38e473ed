#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"

namespace vendors::tracking {

// App tracking transparency: asks the user whether the app may track them and
// answers with the authorization status. The status values are the platform's
// integers (0 not determined, 1 restricted, 2 denied, 3 authorised); the app
// gives 100 no meaning of its own beyond "do not start".
class TrackingTransparency : public engine::EngineService {
  public:
    using Callback = std::function<void(std::int32_t status)>;

    explicit TrackingTransparency(engine::Engine& engine) : engine_(engine) {}

    // Shows the system's dialog; the user's answer comes later (scripted).
    void RequestAuthorization(Callback onStatus);
    // 0 until the user has answered a request.
    std::int32_t AuthorizationStatus() const { return answered_; }

    // ---- scripting
    std::int32_t status = 3;  // what the user answers: authorised
    double answerAfterSeconds = 0;
    bool answers = true;

    // ---- records
    const RecordLog<double>& requests() const { return requests_; }  // simulated real times

  private:
    engine::Engine& engine_;
    RecordLog<double> requests_;
    std::int32_t answered_ = 0;
};

}  // namespace vendors::tracking
