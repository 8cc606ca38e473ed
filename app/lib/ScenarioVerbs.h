#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// What an action of a scenario line is handed when its time comes.
struct ScenarioStep {
    engine::Engine& engine;
    std::string where;  // "FILE:LINE", for log lines about this step
    std::string text;   // the line as written, without its comment

    // An error in the log that names the line: the run goes on.
    void Fail(std::string_view problem) const;
};

using ScenarioAction = std::function<void(const ScenarioStep&)>;

// The verbs a scenario line may use. A parser checks the arguments when the
// file is read, so a bad line stops the run before it starts, and returns the
// action to run at the line's time; on bad arguments it leaves the action
// empty and says what is wrong in `problem`.
//
// The engine's own verbs (tap, key, network, focus, lowmemory, battery, clock)
// are always there; others add theirs with Register, e.g. from a static
// ScenarioVerbRegistrar in their own file.
class ScenarioVerbs {
  public:
    using Parser =
        std::function<ScenarioAction(const std::vector<std::string>& args, std::string& problem)>;

    // False, and nothing changes, when the verb is taken or the name is not a
    // single lower-case word: a second parser must not quietly replace one
    // that scenarios already rely on.
    static bool Register(const std::string& verb, Parser parser, std::string usage);
    // Null when unknown.
    static const Parser* Find(const std::string& verb);
    static std::string Usage(const std::string& verb);
    // Sorted.
    static std::vector<std::string> Names();
    // Every verb with its usage, a line each, in the order of Names: what
    // `cityrun --list verbs` prints.
    static std::string List();
};

struct ScenarioVerbRegistrar {
    ScenarioVerbRegistrar(const std::string& verb, ScenarioVerbs::Parser parser,
                          std::string usage) {
        ScenarioVerbs::Register(verb, std::move(parser), std::move(usage));
    }
};

}  // namespace app
