/*
 * Installs a sink that appends each line to a shared buffer and may pass it on to the sink it
 * replaced. The queries read that buffer under its mutex, and the destructor reinstalls the
 * previous sink.
 */
#include "platform/engine/LogCapture.h"

#include <algorithm>
#include <mutex>

namespace engine {

struct LogCapture::Shared {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
    // Only known once the exchange has happened; a line logged by another thread
    // in between is captured but not forwarded.
    Log::Sink forward;
};

LogCapture::LogCapture(bool forwardToPrevious) : shared_(std::make_shared<Shared>()) {
    // The lambda holds its own reference to the buffer, not to this object, so a call still
    // running when the capture is destroyed has somewhere to write.
    previous_ = Log::ExchangeSink([shared = shared_](const LogLine& line) {
        Log::Sink forward;
        {
            std::lock_guard lock(shared->mutex);
            shared->lines.push_back(line);
            forward = shared->forward;
        }
        // Called unlocked: the previous sink may log back into this one.
        if (forward) forward(line);
    });
    if (forwardToPrevious) {
        // The new sink is already live here, so other threads may be reading forward.
        std::lock_guard lock(shared_->mutex);
        shared_->forward = previous_;
    }
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(shared_->mutex);
    std::vector<std::string> texts;
    texts.reserve(shared_->lines.size());
    for (const LogLine& line : shared_->lines) texts.push_back(line.text);
    return texts;
}

// Takes no lock itself: Count locks the same mutex, which is not recursive.
bool LogCapture::Contains(std::string_view exactLine) const {
    return Count(exactLine) > 0;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(shared_->mutex);
    return std::any_of(shared_->lines.begin(), shared_->lines.end(), [&](const LogLine& line) {
        return line.text.find(part) != std::string::npos;
    });
}

// Counts whole-line matches only; a line that merely contains the text doesn't count.
int LogCapture::Count(std::string_view exactLine) const {
    std::lock_guard lock(shared_->mutex);
    return static_cast<int>(
        std::count_if(shared_->lines.begin(), shared_->lines.end(),
                      [&](const LogLine& line) { return line.text == exactLine; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->lines.clear();
}

}  // namespace engine
