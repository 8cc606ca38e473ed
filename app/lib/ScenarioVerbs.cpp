#include "app/lib/ScenarioVerbs.h"

#include <map>
#include <utility>

#include "app/lib/BuiltinVerbs.h"
#include "app/lib/ScriptAccounting.h"
#include "platform/engine/Log.h"

namespace app {
namespace {

struct Entry {
    ScenarioVerbs::Parser parser;
    std::string usage;
};

// Built on first use and seeded with the engine's verbs, so registrars in
// other files may run in any order of static initialisation.
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table = [] {
        std::map<std::string, Entry> made;
        for (BuiltinVerb& v : BuiltinVerbs()) {
            made.emplace(v.verb, Entry{std::move(v.parser), std::move(v.usage)});
        }
        return made;
    }();
    return table;
}

bool IsVerbName(const std::string& verb) {
    if (verb.empty()) return false;
    for (char c : verb) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return verb != "at";
}

}  // namespace

void ScenarioStep::Fail(std::string_view problem) const {
    engine::Log::Error("Scenario " + where + ": " + text + ": " + std::string(problem));
    engine.Service<ScenarioFailures>().Add(where, text, std::string(problem));
}

bool ScenarioVerbs::Register(const std::string& verb, Parser parser, std::string usage) {
    if (!IsVerbName(verb) || !parser) return false;
    return Table().emplace(verb, Entry{std::move(parser), std::move(usage)}).second;
}

const ScenarioVerbs::Parser* ScenarioVerbs::Find(const std::string& verb) {
    auto& table = Table();
    auto it = table.find(verb);
    return it == table.end() ? nullptr : &it->second.parser;
}

std::string ScenarioVerbs::Usage(const std::string& verb) {
    auto& table = Table();
    auto it = table.find(verb);
    return it == table.end() ? std::string() : it->second.usage;
}

std::string ScenarioVerbs::List() {
    std::string out;
    for (const auto& [verb, entry] : Table()) {
        out += "at SECONDS " + (entry.usage.empty() ? verb : entry.usage) + "\n";
    }
    return out;
}

std::vector<std::string> ScenarioVerbs::Names() {
    std::vector<std::string> names;
    for (const auto& [verb, entry] : Table()) names.push_back(verb);
    return names;
}

}  // namespace app
