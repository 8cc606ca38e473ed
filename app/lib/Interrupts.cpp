#include "app/lib/Interrupts.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include <signal.h>

namespace app {
namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

void OnSignal(int signal) {
    caught.store(signal);
    // The next one is not caught: a run that does not wind down can still be
    // stopped.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

// Runs on several threads of one program (tests) share the handlers: the
// first scope installs them, the last puts back what was there.
std::mutex scopes;
int depth = 0;
struct sigaction previousInt;
struct sigaction previousTerm;

}  // namespace

InterruptScope::InterruptScope() {
    std::lock_guard lock(scopes);
    if (depth++ > 0) return;
    caught.store(0);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

InterruptScope::~InterruptScope() {
    std::lock_guard lock(scopes);
    if (--depth > 0) return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int InterruptScope::Caught() {
    return caught.load();
}

int InterruptExitCode(int signal) {
    return 128 + signal;
}

const char* SignalName(int signal) {
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    return "a signal";
}

}  // namespace app
