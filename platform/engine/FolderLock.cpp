#include "platform/engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace engine {

FolderLock::FolderLock(const std::string& folder, double waitSeconds) {
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder that cannot be written: an existing lock file is still
        // honoured, so the wait and the refusal stay the same.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            held_ = true;
            return;
        }
    }
    if (fd_ < 0) {
        problem_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(waitSeconds));
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            problem_ = "cannot lock " + path + ": " + std::strerror(errno);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            problem_ = "another run is using this folder (it holds " + path + ")";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    held_ = true;
}

FolderLock::~FolderLock() {
    // Closing the descriptor lets the lock go; the file stays, so a waiting
    // run never sees it vanish under it.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
