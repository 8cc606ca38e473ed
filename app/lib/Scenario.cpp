#include "app/lib/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/lib/NearestNames.h"
#include "app/lib/ScenarioLines.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/vendors/ScriptLedger.h"

namespace app {
namespace {

// Splits a line into words; a word in double quotes may hold blanks, and a
// "#" outside quotes ends the line.
bool Tokenize(std::string_view line, std::vector<std::string>& words, std::string& text,
              std::string& problem) {
    std::size_t i = 0;
    std::size_t end = 0;  // end of the last word, for the text without comment
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // `end` stays at the last word here, which is how the comment drops out of `text`.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "unclosed quote";
                return false;
            }
            word.assign(line.substr(i + 1, close - i - 1));
            // An unquoted word has at least one character, so with this check no verb parser is
            // handed an empty argument.
            if (word.empty()) {
                problem = "empty quoted argument";
                return false;
            }
            i = close + 1;
            // Without this, "Play"Button would quietly become two words. A "#" may follow the
            // quote directly.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                line[i] != '#') {
                problem = "a quoted argument must be followed by a blank";
                return false;
            }
        } else {
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#') {
                if (line[i] == '"') {
                    problem = "a quote in the middle of a word";
                    return false;
                }
                ++i;
            }
            word.assign(line.substr(start, i - start));
        }
        end = i;
        words.push_back(std::move(word));
    }
    // For `  at 5 tap "Map"  # go`, `first` is 2 and `end` is just past the closing quote, so the
    // text is `at 5 tap "Map"`. On a blank or comment-only line no word moved `end` from 0, and
    // the text is empty.
    std::size_t first = line.find_first_not_of(" \t\r");
    text = first == std::string_view::npos || end <= first
               ? std::string()
               : std::string(line.substr(first, end - first));
    return true;
}

// Empty when the line is good; `parsed` is filled only then.
std::string ParseLine(const std::vector<std::string>& words, ScenarioLine& parsed) {
    if (words[0] != "at") return "expected \"at SECONDS VERB ...\", found \"" + words[0] + "\"";
    if (words.size() < 2) return "missing the time after \"at\"";
    auto at = engine::ParseDouble(words[1]);
    if (!at || !std::isfinite(*at) || *at < 0) {
        return "time must be a number of seconds of 0 or more, not \"" + words[1] + "\"";
    }
    if (words.size() < 3) return "missing the verb after the time";
    const std::string& verb = words[2];
    const ScenarioVerbs::Parser* parser = ScenarioVerbs::Find(verb);
    if (!parser) {
        return "unknown verb \"" + verb + "\" (" + NearestNames(verb, ScenarioVerbs::Names()) +
               "; cityrun --list verbs shows them all)";
    }
    std::vector<std::string> args(words.begin() + 3, words.end());
    std::string problem;
    ScenarioAction action = (*parser)(args, problem);
    if (!action) {
        if (problem.empty()) problem = "bad arguments";
        return verb + ": " + problem + " (usage: at SECONDS " + ScenarioVerbs::Usage(verb) + ")";
    }
    parsed.at = *at;
    parsed.verb = verb;
    parsed.args = std::move(args);
    parsed.action = std::move(action);
    return {};
}

}  // namespace

namespace {

// A character that shows as nothing in an editor yet is not a space to the
// tokenizer: the line would fail with a word that looks right. Named with its
// column (in bytes, from 1); empty when there is none.
std::string InvisibleCharacter(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Made only for the answer: a file of the largest size is checked
        // byte by byte.
        auto column = [i] { return "column " + std::to_string(i + 1) + ": "; };
        if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            return column() + "an invisible control byte " + code;
        }
        if (byte < 0xE2) continue;
        if (line.substr(i, 3) == "\xEF\xBB\xBF") {
            return column() + "a byte-order mark (U+FEFF); save the file as UTF-8 without one";
        }
        for (const auto& [bytes, name] :
             {std::pair{"\xE2\x80\x8B", "U+200B"}, std::pair{"\xE2\x80\x8C", "U+200C"},
              std::pair{"\xE2\x80\x8D", "U+200D"}, std::pair{"\xE2\x81\xA0", "U+2060"}}) {
            if (line.substr(i, 3) == bytes) {
                return column() + "an invisible zero-width character (" + name + ")";
            }
        }
    }
    return {};
}

}  // namespace

std::optional<Scenario> ParseScenario(std::string_view text, const std::string& file,
                                      std::string& error) {
    Scenario scenario;
    scenario.file = file;
    error.clear();
    // Reserved at once: grown a line at a time, the list would need half as
    // much again while it moves.
    scenario.lines.reserve(std::min<std::size_t>(
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
        kMaxScenarioLines));
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++number;

        std::vector<std::string> words;
        std::string lineText;
        std::string problem;
        // Scenario text ends up in log lines, events and JSON documents, all
        // of which are UTF-8; a stray byte is the file's fault, not the
        // run's.
        if (!engine::IsUtf8(raw)) {
            error += file + ":" + std::to_string(number) + ": not UTF-8 text\n";
            continue;
        }
        if (std::string invisible = InvisibleCharacter(raw); !invisible.empty()) {
            error += file + ":" + std::to_string(number) + ": " + invisible + "\n";
            continue;
        }
        if (!Tokenize(raw, words, lineText, problem)) {
            error += file + ":" + std::to_string(number) + ": " + problem + "\n";
            continue;
        }
        if (words.empty()) continue;
        ScenarioLine parsed;
        problem = ParseLine(words, parsed);
        if (!problem.empty()) {
            error += file + ":" + std::to_string(number) + ": " + problem + "\n";
            continue;
        }
        if (scenario.lines.size() == kMaxScenarioLines) {
            error += file + ":" + std::to_string(number) + ": more than " +
                     std::to_string(kMaxScenarioLines) +
                     " timed lines; a scenario holds at most that many\n";
            break;
        }
        parsed.line = number;
        parsed.text = std::move(lineText);
        scenario.lines.push_back(std::move(parsed));
    }
    if (!error.empty()) {
        error.pop_back();
        return std::nullopt;
    }
    // Most files are written in time order; sorting one that is would take a
    // second copy of its lines for nothing.
    auto earlier = [](const ScenarioLine& a, const ScenarioLine& b) { return a.at < b.at; };
    if (!std::is_sorted(scenario.lines.begin(), scenario.lines.end(), earlier)) {
        std::stable_sort(scenario.lines.begin(), scenario.lines.end(), earlier);
    }
    return scenario;
}

std::optional<Scenario> LoadScenario(const std::string& path, std::string& error) {
    std::string problem;
    // An empty scenario is a run with no inputs, as an empty path is.
    std::optional<std::string> text =
        engine::ReadInputFile(path, &problem, engine::kMaxInputBytes, true);
    if (!text) {
        error = path + ": the scenario file " + problem;
        return std::nullopt;
    }
    return ParseScenario(*text, path, error);
}

namespace {

// Plays a scenario's lines at their times through one posted call at a time:
// the scheduler looks at every call it holds each frame, so a call a line
// would make a long scenario cost its length on every frame, and a copy of
// every line besides.
struct ScenarioPlayer {
    ScenarioPlayer(Scenario s, engine::Engine& e) : scenario(std::move(s)), engine(e) {}

    Scenario scenario;
    engine::Engine& engine;
    std::vector<int> scripts;  // each line's ledger id, 0 when it scripts nothing
    std::vector<int> ids;      // each line's id among the run's lines and their statuses
    std::size_t next = 0;

    static void PostNext(const std::shared_ptr<ScenarioPlayer>& player) {
        ScenarioPlayer& p = *player;
        if (p.next >= p.scenario.lines.size()) return;
        const double delay =
            std::max(0.0, p.scenario.lines[p.next].at - p.engine.Time().realTime());
        p.engine.Scheduler().PostAfter(delay, [player] { player->RunDue(player); });
    }

    // Every line whose time has come, in the file's order among equal times,
    // then the call for the next one: the lines run in the frames and order
    // they would with a call each.
    void RunDue(const std::shared_ptr<ScenarioPlayer>& self) {
        const double now = engine.Time().realTime();
        do {
            const ScenarioLine& line = scenario.lines[next];
            const int script = scripts[next];
            const int id = ids[next];
            ++next;
            std::string where = scenario.file + ":" + std::to_string(line.line);
            // One line that throws must not stop the lines after it.
            engine::CallGuarded(nullptr, "a scenario line", [&] {
                engine::Log::Debug("Scenario " + where + ": " + line.text);
                if (script != 0) engine.Service<vendors::ScriptLedger>().Set(script);
                // Done unless the action says otherwise (it fails, or sends
                // the player on his way).
                engine.Service<ScenarioLines>().Ran(id);
                line.action(ScenarioStep{engine, where, line.text, script, id});
            });
        } while (next < scenario.lines.size() &&
                 scenario.lines[next].at <= now + engine::FrameClock::kEpsilon);
        PostNext(self);
    }
};

}  // namespace

void ScheduleScenario(Scenario scenario, engine::Engine& engine) {
    auto player = std::make_shared<ScenarioPlayer>(std::move(scenario), engine);
    auto& ledger = engine.Service<vendors::ScriptLedger>();
    auto& lines = engine.Service<ScenarioLines>();
    player->scripts.reserve(player->scenario.lines.size());
    player->ids.reserve(player->scenario.lines.size());
    for (const ScenarioLine& line : player->scenario.lines) {
        const std::string where = player->scenario.file + ":" + std::to_string(line.line);
        // Entered now, so a line the run never reaches is in the ledger and
        // among the lines too.
        player->scripts.push_back(line.action.scripts ? ledger.Add(where, line.text) : 0);
        player->ids.push_back(lines.Add(where, line.text, line.at));
    }
    ScenarioPlayer::PostNext(player);
}

}  // namespace app
