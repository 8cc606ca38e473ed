/*
 * Looks scenario verbs up in one sorted table and reports steps that go wrong. The table is filled
 * on the first lookup and is const from then on, so lookups share it without a lock. Fail stands
 * apart: it passes one problem to the log, the failure list and the line's status.
 */
#include "app/lib/ScenarioVerbs.h"

#include <map>
#include <utility>

#include "app/lib/BuiltinVerbs.h"
#include "app/lib/ScenarioLines.h"
#include "app/lib/ScriptAccounting.h"
#include "platform/engine/Log.h"

namespace app {
namespace {

struct Entry {
    ScenarioVerbs::Parser parser;
    std::string usage;
};

bool IsVerbName(const std::string& verb) {
    if (verb.empty()) return false;
    for (char c : verb) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    // The word that opens a timed line cannot also be a verb.
    return verb != "at";
}

bool Insert(std::map<std::string, Entry>& table, const std::string& verb,
            ScenarioVerbs::Parser parser, std::string usage) {
    if (!IsVerbName(verb) || !parser) return false;
    // emplace does nothing when the key exists, which is what keeps the first of two verbs with
    // one name.
    return table.emplace(verb, Entry{std::move(parser), std::move(usage)}).second;
}

// Built on first use: the engine's verbs, then the program's list.
const std::map<std::string, Entry>& Table() {
    // RegisterScenarioVerbs runs inside this initialiser, so it must not call back into
    // ScenarioVerbs: re-entering a static's initialisation is undefined.
    static const std::map<std::string, Entry> table = [] {
        std::map<std::string, Entry> made;
        std::vector<ScenarioVerb> verbs = BuiltinVerbs();
        RegisterScenarioVerbs(verbs);
        for (ScenarioVerb& v : verbs) Insert(made, v.verb, std::move(v.parser), std::move(v.usage));
        return made;
    }();
    return table;
}

}  // namespace

void ScenarioStep::Fail(std::string_view problem) const {
    engine::Log::Error("Scenario " + where + ": " + text + ": " + std::string(problem));
    engine.Service<ScenarioFailures>().Add(where, text, std::string(problem));
    if (line != 0) engine.Service<ScenarioLines>().Failed(line);
}

const ScenarioVerbs::Parser* ScenarioVerbs::Find(const std::string& verb) {
    const auto& table = Table();
    auto it = table.find(verb);
    // The pointer stays good until the process ends, as the map is static and unchanging.
    return it == table.end() ? nullptr : &it->second.parser;
}

std::string ScenarioVerbs::Usage(const std::string& verb) {
    const auto& table = Table();
    auto it = table.find(verb);
    return it == table.end() ? std::string() : it->second.usage;
}

std::string ScenarioVerbs::List() {
    std::string out;
    for (const auto& [verb, entry] : Table()) {
        // An empty usage falls back to the verb's name, so the line still names its verb.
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
