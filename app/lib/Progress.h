#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace app {

// One line on stderr while a long run goes: the simulated time reached of the
// total, simulated seconds per wall second and the wall time left. On a
// terminal it is redrawn in place and wiped at the end, and only a run that
// has taken a few wall seconds shows it; elsewhere (a file, a pipe) it is
// written only when asked, as a plain line every few wall seconds.
class Progress {
  public:
    enum class Where { None, Terminal, Plain };

    Progress(std::ostream& err, Where where, double totalSeconds);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Cheap enough for every frame: it looks at the wall clock only now and then.
    void Update(double simSeconds);
    // Takes the line off the terminal, so another line can be printed where it
    // stood; the next update draws it again.
    void Clear();

    // "12.5 of 120 s simulated, 61.2 s/s, 1.8 s left".
    static std::string Line(double simSeconds, double totalSeconds, double wallSeconds);

  private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    Where where_;
    double total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point nextDraw_;
    long long calls_ = 0;
    bool drawn_ = false;
};

}  // namespace app
