#pragma once

#include <string>

namespace vendors {

// A stand-in scripted to fail its next few calls, as a real service that
// throws from inside its SDK does.
class FailingCalls {
  public:
    void FailNext(int count, std::string message);
    // Throws std::runtime_error with the scripted message while failures are
    // left, using one up.
    void ThrowIfDue();

  private:
    int left_ = 0;
    std::string message_;
};

}  // namespace vendors
