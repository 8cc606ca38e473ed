#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FrameClock.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {

class Component;
class ObjectRegistry;

// What runs later: components' routines and delayed calls by name, and the
// calls platform services post for a later frame.
class Scheduler {
  public:
    explicit Scheduler(const FrameClock& time) : time_(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs with the posted services of a later frame, in the order posted.
    void Post(std::function<void()> call) { PostAfter(0, std::move(call)); }
    void PostAfter(double realSeconds, std::function<void()> call);

  private:
    // Components start and stop their own routines and delayed calls; the
    // objects end them when a component goes; the frame loop runs them.
    friend class Engine;
    friend class Component;
    friend class ObjectRegistry;
    friend void detail::SetWait(Routine::Handle h, Wait w);
    friend std::shared_ptr<RoutineState> detail::StartChild(Routine::Handle parent, Routine child);

    struct Invocation {
        Ref<Component> owner;
        std::string name;
        double due;
        double rate;  // < 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    struct Posted {
        std::uint64_t seq;
        long long postedFrame;
        double due;
        std::function<void()> call;
    };

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    std::shared_ptr<RoutineState> StartRoutineState(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(Component* owner);
    void AddInvoke(Component* owner, const std::string& name, double delay, double rate,
                   std::function<void()> call);
    void CancelInvokes(Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string* name) const;
    void ForgetInvokes(Component* owner);
    void StampWait(Wait& wait) {
        wait.sinceFrame = time_.frameCount();
        wait.sincePass = resumePass_;
        if (wait.kind == Wait::Kind::EndOfFrame) endOfFrameWaits_ = true;
    }

    // The frame's passes, in the order the frame loop calls them.
    void DeliverPosted();
    void ResumeRoutines(bool endOfFrame);
    void RunInvokes();
    // Frees every routine's frame, for an engine going away.
    void DropRoutines();

    void ResumeOne(RoutineState& state);
    void EndRoutine(RoutineState& state);
    bool WaitOver(const RoutineState& state, bool endOfFrame) const;

    const FrameClock& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::uint64_t routineSeq_ = 0;
    std::size_t endedRoutines_ = 0;  // ended, still in routines_ until a sweep
    bool endOfFrameWaits_ = false;   // a routine began waiting for the end of a frame
    std::uint64_t resumePass_ = 0;
    std::deque<Invocation> invokes_;
    std::vector<Posted> posted_;
    std::uint64_t postSeq_ = 0;
};

}  // namespace engine
