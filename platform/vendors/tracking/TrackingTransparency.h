#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"

namespace vendors::tracking {

// App tracking transparency: asks the user whether the app may track them and
// answers with the authorization status. The status values are the platform's
// integers; the app gives 100 no meaning of its own beyond "do not start".
class TrackingTransparency : public engine::EngineService {
  public:
    using Callback = std::function<void(std::int32_t status)>;

    explicit TrackingTransparency(engine::Engine& engine) : engine_(engine) {}

    void RequestAuthorization(Callback onStatus);

    // ---- scripting
    std::int32_t status = 3;  // authorised
    double answerAfterSeconds = 0;
    bool answers = true;

    // ---- records
    const RecordLog<double>& requests() const { return requests_; }  // simulated real times

  private:
    engine::Engine& engine_;
    RecordLog<double> requests_;
};

}  // namespace vendors::tracking
