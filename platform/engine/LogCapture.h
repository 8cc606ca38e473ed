#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

// Collects log lines for as long as it lives, then puts the previous sink back.
// Captures nest; destroy them in reverse order of creation.
class LogCapture {
  public:
    explicit LogCapture(bool forwardToPrevious = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view exactLine) const;
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view exactLine) const;
    void Clear();

  private:
    struct Shared;
    // Shared with the installed sink, which another thread may still be running
    // after this object is gone.
    std::shared_ptr<Shared> shared_;
    Log::Sink previous_;
};

}  // namespace engine
