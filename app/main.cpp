#include <cerrno>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "app/lib/Runner.h"

namespace {

// A standard stream closed by the caller (`cityrun --events - >&-`) would be
// taken by the first file the program opens, the data folder's lock or the
// store, and what is meant for the stream would be written into it. Each
// closed one is opened on /dev/null first: what is written there is dropped,
// as with `>/dev/null`. False when one cannot be.
bool OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: this one, as those below it are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0) ::close(opened);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!OpenClosedStandardStreams()) {
        // Nothing may be opened safely; stderr says so when it is there.
        std::cerr << "cityrun: a standard stream is closed and /dev/null cannot be opened on it\n";
        return 2;
    }
    return app::Main(argc, argv, std::cout, std::cerr);
}
