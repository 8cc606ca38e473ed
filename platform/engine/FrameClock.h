#pragma once

#include <chrono>

namespace engine {

// The simulated time of the frame loop: frame length, time scale, game and
// real time, frame count. Only the frame loop moves it, a frame at a time.
class FrameClock {
  public:
    // The tolerance every comparison with a due time allows: sums of 1/60 fall
    // a little short, and a 5 s wait at 60 fps must end on frame 300.
    static constexpr double kEpsilon = 1e-6;

    explicit FrameClock(double frameDelta) : frameDelta_(frameDelta) {}
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    double frameDelta() const { return frameDelta_; }
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double gameTime() const { return gameTime_; }
    // Exact seconds for whole numbers of nanoseconds, as a division is.
    double realTime() const { return static_cast<double>(realNanos_) / 1e9; }
    long long frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    double fixedDeltaTime() const { return 0.02; }
    // The frame time the app measures; a device profile or scenario can make
    // the simulated device slower than the loop's own step.
    double smoothedFrameTime() const {
        return simulatedFrameTime_ > 0 ? simulatedFrameTime_ : frameDelta_;
    }
    void SetSimulatedFrameTime(double seconds) { simulatedFrameTime_ = seconds; }

  private:
    friend class Engine;

    // Starts the next frame; gives how far real time moved.
    std::chrono::nanoseconds Advance();

    double frameDelta_;
    long long frameCount_ = 0;
    long long realNanos_ = 0;
    double gameTime_ = 0;
    // Simulated time is counted in frames since the frame's length (and, for
    // game time, the time scale) last changed, each run of frames starting
    // from where the one before ended: a sum of rounded frame lengths would
    // drift from frames / frame rate.
    double runDelta_ = -1;  // the frame length of the current run of frames
    long long runFrames_ = 0;
    long long runStartNanos_ = 0;
    double gameRunStep_ = -1;  // game seconds a frame, over the current run
    long long gameRunFrames_ = 0;
    double gameRunStart_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    float timeScale_ = 1.f;
    double simulatedFrameTime_ = 0;
};

}  // namespace engine
