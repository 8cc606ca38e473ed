#include "app/lib/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace app {
namespace {

// A terminal shows the line once the run has taken this long: a short run
// ends before the line would be read.
constexpr std::chrono::seconds kTerminalDelay{2};
constexpr std::chrono::milliseconds kTerminalEvery{250};
constexpr std::chrono::seconds kPlainEvery{5};

std::string Seconds(double s) {
    char text[32];
    if (s >= 100 || s == std::floor(s)) {
        std::snprintf(text, sizeof text, "%.0f", s);
    } else {
        std::snprintf(text, sizeof text, "%.1f", s);
    }
    return text;
}

}  // namespace

Progress::Progress(std::ostream& err, Where where, double totalSeconds)
    : err_(err), where_(where), total_(totalSeconds) {
    nextDraw_ = start_ + (where_ == Where::Terminal ? Clock::duration(kTerminalDelay)
                                                    : Clock::duration(kPlainEvery));
}

Progress::~Progress() {
    Clear();
}

std::string Progress::Line(double sim, double total, double wall) {
    std::string line = Seconds(sim) + " of " + Seconds(total) + " s simulated";
    if (wall > 0 && sim > 0) {
        double rate = sim / wall;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", rate);
        line += std::string(", ") + text + " s/s, " + Seconds(std::max(0.0, total - sim) / rate) +
                " s left";
    }
    return line;
}

void Progress::Update(double sim) {
    if (where_ == Where::None || ++calls_ % 8 != 0) return;
    Clock::time_point now = Clock::now();
    if (now < nextDraw_) return;
    nextDraw_ = now + (where_ == Where::Terminal ? Clock::duration(kTerminalEvery)
                                                 : Clock::duration(kPlainEvery));
    std::chrono::duration<double> wall = now - start_;
    std::string line = "cityrun: " + Line(sim, total_, wall.count());
    if (where_ == Where::Terminal) {
        // Back to the start of the line, the text, then wipe what a longer
        // line before it left.
        err_ << '\r' << line << "\x1b[K" << std::flush;
        drawn_ = true;
    } else {
        err_ << line << '\n' << std::flush;
    }
}

void Progress::Clear() {
    if (!drawn_) return;
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

}  // namespace app
