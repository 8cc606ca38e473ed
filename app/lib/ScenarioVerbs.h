#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/vendors/Reply.h"

namespace engine {
class Engine;
}

namespace app {

// What an action of a scenario line is handed when its time comes.
struct ScenarioStep {
    engine::Engine& engine;
    std::string where;  // "FILE:LINE", for log lines about this step
    std::string text;   // the line as written, without its comment
    // The line's vendors::ScriptLedger id when it scripts a vendor's answer
    // (see ScenarioAction::Scripting); 0 otherwise.
    int script = 0;
    // The line's ScenarioLines id; 0 for a step no scenario line made.
    int line = 0;

    // An error in the log that names the line; the run goes on, and ends
    // with the exit code of a scenario that went wrong.
    void Fail(std::string_view problem) const;
    // `reply` as this line's: the stand-in that answers with it tells the
    // ledger so.
    vendors::Reply Scripted(vendors::Reply reply) const {
        reply.script = script;
        return reply;
    }
};

// What a line does when its time comes. A line that scripts how a vendor
// answers a later request (a reply, a display failure, a viewer, a click, a
// no-fill window) is made with Scripting: the run then accounts for it as
// used, unused or not reached, and the action hands step.script on to the
// stand-in.
struct ScenarioAction {
    using Run = std::function<void(const ScenarioStep&)>;

    ScenarioAction() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, ScenarioAction> && std::is_constructible_v<Run, F>)
        ScenarioAction(F f)
        : run(std::move(f)) {}
    template <class F>
    static ScenarioAction Scripting(F f) {
        ScenarioAction action(std::move(f));
        action.scripts = true;
        return action;
    }

    explicit operator bool() const { return static_cast<bool>(run); }
    void operator()(const ScenarioStep& step) const { run(step); }

    Run run;
    bool scripts = false;
};

// The verbs a scenario line may use. A parser checks the arguments when the
// file is read, so a bad line stops the run before it starts, and returns the
// action to run at the line's time; on bad arguments it leaves the action
// empty and says what is wrong in `problem`.
//
// The engine's own verbs (tap, key, network, focus, lowmemory, battery, clock),
// then those RegisterScenarioVerbs lists. The table is made from those two
// lists on first use and never changes after, so every run of a process
// reads the same verbs.
class ScenarioVerbs {
  public:
    using Parser =
        std::function<ScenarioAction(const std::vector<std::string>& args, std::string& problem)>;

    // Null when unknown.
    static const Parser* Find(const std::string& verb);
    static std::string Usage(const std::string& verb);
    // Sorted.
    static std::vector<std::string> Names();
    // Every verb with its usage, a line each, in the order of Names: what
    // `cityrun --list verbs` prints.
    static std::string List();
};

// One verb: its name, its parser and the usage its errors and `--list verbs`
// show.
struct ScenarioVerb {
    ScenarioVerb(std::string verb, ScenarioVerbs::Parser parser, std::string usage)
        : verb(std::move(verb)), parser(std::move(parser)), usage(std::move(usage)) {}

    std::string verb;
    ScenarioVerbs::Parser parser;
    std::string usage;
};

// The program's verbs beyond the engine's own, appended to `verbs` in the
// order of the list in its body. A name must be a single lower-case word
// that no verb before it has; of two with one name, the first listed is kept
// (a test walks the lists so that none is dropped).
void RegisterScenarioVerbs(std::vector<ScenarioVerb>& verbs);

}  // namespace app
