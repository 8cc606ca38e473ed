#pragma once

#include <string>

namespace engine {

// Holds a folder for one process at a time: an advisory lock on
// "cityrun.lock" inside it, taken on construction and let go on destruction
// (or by the kernel when the process dies, however it dies).
//
// A folder where the lock file cannot be made because the folder cannot be
// written counts as held: nothing can write there, so there is no writer to
// keep out.
class FolderLock {
  public:
    static constexpr const char* kFileName = "cityrun.lock";

    // Waits up to `waitSeconds` (wall time) for another holder to let go.
    FolderLock(const std::string& folder, double waitSeconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return held_; }
    // Why not held: another holder, or the lock file could not be used.
    const std::string& Problem() const { return problem_; }
    // True when another process held the folder for the whole wait.
    bool Busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    std::string problem_;
};

}  // namespace engine
