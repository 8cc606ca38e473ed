#include "platform/vendors/Reply.h"

#include <utility>

#include "platform/vendors/ScriptLedger.h"

namespace vendors {

void Deliver(engine::Engine& engine, const Reply& reply, const std::string& request,
             std::function<void()> onAnswer, FailureCallback onFailure,
             std::function<void()> onRepeat) {
    // Used when asked, whatever the answer: a reply that never comes has
    // answered its request all the same.
    if (reply.script != 0) engine.Service<ScriptLedger>().Use(reply.script, request);
    switch (reply.mode) {
        case Reply::Mode::Never:
            return;
        case Reply::Mode::Fail:
            engine.Scheduler().PostAfter(
                reply.seconds,
                [onFailure = std::move(onFailure), code = reply.code, message = reply.message] {
                    if (onFailure) onFailure(code, message);
                });
            return;
        case Reply::Mode::AtOnce:
            // An answer "at once" still comes on a later frame, whatever
            // seconds the reply was left holding.
            engine.Scheduler().Post([onAnswer = std::move(onAnswer)] {
                if (onAnswer) onAnswer();
            });
            return;
        case Reply::Mode::Late:
            engine.Scheduler().PostAfter(reply.seconds, [onAnswer = std::move(onAnswer)] {
                if (onAnswer) onAnswer();
            });
            return;
        case Reply::Mode::Twice: {
            if (!onRepeat) onRepeat = onAnswer;
            engine::Engine* posted = &engine;
            engine.Scheduler().PostAfter(reply.seconds, [posted, onAnswer = std::move(onAnswer),
                                                         onRepeat = std::move(onRepeat)] {
                if (onAnswer) onAnswer();
                posted->Scheduler().Post([onRepeat] {
                    if (onRepeat) onRepeat();
                });
            });
            return;
        }
    }
}

}  // namespace vendors
