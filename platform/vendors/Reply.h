#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"

namespace vendors {

// How a scripted vendor call answers: on the next frame, after some seconds of
// real time, never, with a failure, or (a misbehaving vendor) twice, the
// second time one frame after the first. Every stand-in scripts its calls
// with this one type, so a test or a scenario line reads the same whichever
// vendor it drives.
struct Reply {
    enum class Mode { AtOnce, Late, Never, Fail, Twice };
    Mode mode = Mode::AtOnce;
    double seconds = 0;
    // What a failure reports; vendors that only know "it failed" ignore both.
    std::string message = "simulated failure";
    int code = 1;
    // The ScriptLedger entry that scripted this reply; 0: nobody did (a
    // default or a profile's answer).
    int script = 0;

    static Reply AtOnce() { return {}; }
    static Reply After(double s) { return {Mode::Late, s}; }
    static Reply Never() { return {Mode::Never}; }
    // A failure that carries no reason, after `s` seconds.
    static Reply Failing(double s = 0) { return {Mode::Fail, s}; }
    // A failure with a reason and an error code, after `s` seconds.
    static Reply Failing(std::string why, int code = 1, double s = 0) {
        return {Mode::Fail, s, std::move(why), code};
    }
    static Reply Twice(double s = 0) { return {Mode::Twice, s}; }
};

// Delivers a scripted answer through the engine's posted services, so every
// callback runs on the main thread at a defined point of a later frame.
// `onAnswer` is the answer; a reply that comes twice delivers `onRepeat` one
// frame later (the answer itself again when `onRepeat` is empty), because a
// vendor that repeats itself usually re-raises only its callback, not its own
// state change. `onFailure` gets the reply's code and message. Empty
// callbacks are skipped. `request` names the call being answered ("MaxSdk
// InitializeSdk"), for the ledger of a scripted reply.
using FailureCallback = std::function<void(int code, const std::string& message)>;
void Deliver(engine::Engine& engine, const Reply& reply, const std::string& request,
             std::function<void()> onAnswer, FailureCallback onFailure,
             std::function<void()> onRepeat = {});

}  // namespace vendors
