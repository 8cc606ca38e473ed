#include "app/lib/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lib/NearestNames.h"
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
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "unclosed quote";
                return false;
            }
            word.assign(line.substr(i + 1, close - i - 1));
            if (word.empty()) {
                problem = "empty quoted argument";
                return false;
            }
            i = close + 1;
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
        // of which are UTF-8; a stray byte is the file's fault, not the run's.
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
        parsed.line = number;
        parsed.text = std::move(lineText);
        scenario.lines.push_back(std::move(parsed));
    }
    if (!error.empty()) {
        error.pop_back();
        return std::nullopt;
    }
    std::stable_sort(scenario.lines.begin(), scenario.lines.end(),
                     [](const ScenarioLine& a, const ScenarioLine& b) { return a.at < b.at; });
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

void ScheduleScenario(const Scenario& scenario, engine::Engine& engine) {
    auto& ledger = engine.Service<vendors::ScriptLedger>();
    for (const ScenarioLine& line : scenario.lines) {
        double delay = std::max(0.0, line.at - engine.Time().realTime());
        std::string where = scenario.file + ":" + std::to_string(line.line);
        // Entered now, so a line the run never reaches is in the ledger too.
        const int script = line.action.scripts ? ledger.Add(where, line.text) : 0;
        engine.Scheduler().PostAfter(
            delay, [&engine, where, text = line.text, action = line.action, script] {
                engine::Log::Debug("Scenario " + where + ": " + text);
                if (script != 0) engine.Service<vendors::ScriptLedger>().Set(script);
                action(ScenarioStep{engine, where, text, script});
            });
    }
}

}  // namespace app
