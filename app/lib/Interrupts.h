#pragma once

namespace app {

// SIGINT and SIGTERM, caught for the length of a run so it can end at the
// end of the current frame and still write what it has. A second signal of
// either kind while the run winds down ends the program at once, the way it
// would without the scope.
class InterruptScope {
  public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    // The signal caught, or 0.
    static int Caught();
};

// The exit code a shell expects after the signal: 128 + its number (130 for
// SIGINT, 143 for SIGTERM).
int InterruptExitCode(int signal);
// "SIGINT", "SIGTERM".
const char* SignalName(int signal);

}  // namespace app
