/*
 * Turns the command line into checked options for a run, or into an exit code with the text to
 * print. ParseCommandLine starts from DefaultRunOptions, lets CLI11 write over those values, then
 * checks the numbers, date and list name itself and stops at the first problem. An ad market
 * profile is read while CLI11 is still parsing, and travels in the result with its digest.
 * CheckRunLength and RunFrames share one rounding rule, and the runner calls both again, so the
 * limit and the number of frames stepped must change together.
 */
#include "app/lib/RunOptions.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/lib/NearestNames.h"
#include "app/lib/RunManifest.h"
#include "content/Assets.h"
#include "content/Scenes.h"
#include "platform/engine/Clock.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/Text.h"
#include "platform/vendors/market/MarketProfile.h"

namespace app {

// Parses and hashes the same bytes in memory, so the digest cannot belong to a different reading
// of the file. `sha256` is written only on success; a refused profile leaves it as it was.
std::shared_ptr<const vendors::market::MarketProfile> ReadAdMarket(const std::string& path,
                                                                   std::string& sha256,
                                                                   std::string& error) {
    std::string problem;
    const std::optional<std::string> text =
        engine::ReadInputFile(path, &problem, vendors::market::kMaxProfileBytes);
    if (!text) {
        error = path + ": " + problem;
        return nullptr;
    }
    auto profile = vendors::market::MarketProfile::Parse(*text, path, &error);
    if (!profile) return nullptr;
    sha256 = Sha256Hex(*text);
    return std::make_shared<const vendors::market::MarketProfile>(std::move(*profile));
}

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "cityrun").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "cityrun").string();
    return "cityrun-data";
}

// Fills in only the defaults that are paths known up front. startScene, remoteConfig and adMarket
// stay empty on purpose: empty means "not given", and the code that uses them picks the default
// then.
RunOptions DefaultRunOptions() {
    RunOptions o;
    o.scenario = content::AssetPath("scenarios/default.txt");
    o.device = content::AssetPath("device.json");
    o.dataDir = DefaultDataDir();
    return o;
}

long long RunFrames(double seconds, int fps) {
    // A part of a frame counts as a whole one: 0.025 s at 60 fps is 1.5, so 2 frames. Taking off
    // 1e-6 first stops a product that rounding left a hair above a whole number from gaining a
    // frame. 0 seconds gives 0 frames.
    return static_cast<long long>(std::ceil(seconds * fps - 1e-6));
}

std::string CheckRunLength(double seconds, int fps) {
    // Checked first, because the message further down divides by fps.
    if (fps < 1 || fps > 1000) return "--fps must be a whole number from 1 to 1000";
    // NaN compares false with everything, so `seconds < 0` alone would let it through.
    if (!std::isfinite(seconds) || seconds < 0) {
        return "--seconds must be a number of seconds, 0 or more";
    }
    // Uses the tolerance of RunFrames, so a length accepted here never rounds up past the limit.
    // The whole-number division in the message rounds down, so the length it suggests is accepted:
    // at 60 fps it names 1666666 s, which is 99999960 frames.
    if (seconds * fps - 1e-6 > static_cast<double>(kMaxRunFrames)) {
        return "--seconds " + engine::ToText(seconds) + " at " + std::to_string(fps) +
               " fps is more than " + std::to_string(kMaxRunFrames) + " frames; at most " +
               engine::ToText(static_cast<double>(kMaxRunFrames / fps)) + " s at this rate";
    }
    return {};
}

namespace {

// The one list behind the help text, the check and the hint for a misspelt word. Main in the
// runner has a branch for each word; a word added only here would pass the check and then start an
// ordinary run.
const std::vector<std::string>& ListWords() {
    static const std::vector<std::string> words{"objects", "scenes", "verbs"};
    return words;
}

std::string ListWordsText() {
    std::string out;
    for (const std::string& w : ListWords()) out += (out.empty() ? "" : "|") + w;
    return out;
}

bool IsListWord(const std::string& word) {
    const auto& words = ListWords();
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The options nearest to each word CLI11 did not expect that looks like one.
std::string OptionHint(const CLI::App& cli, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const CLI::Option* opt : cli.get_options()) {
        for (const std::string& n : opt->get_lnames()) names.push_back("--" + n);
    }
    std::string hint;
    for (const std::string& word : args) {
        if (word.rfind("--", 0) != 0) continue;
        // Cuts off a value joined with "=", so "--sede=5" is looked up as "--sede". Without an
        // "=", find gives npos and the whole word is kept.
        std::string name = word.substr(0, word.find('='));
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        hint += "\n" + name + ": " + NearestNames(name, names);
    }
    return hint;
}

// A scenario named without a folder that is not in the folder the user
// stands in is taken from the shipped ones (assets/scenarios), with or
// without its ".txt": an installed program plays `--scenario city.txt` from
// anywhere. A path with a folder is always taken as given.
std::string FindScenario(const std::string& given) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (given.empty() || given.find('/') != std::string::npos || fs::exists(given, ec)) {
        return given;
    }
    // The exact name is tried before the one with ".txt" added, so both "city.txt" and "city" find
    // a shipped city.txt. When neither is there the name goes back unchanged, and a later error
    // shows what the user typed.
    for (const std::string& name : {given, given + ".txt"}) {
        const std::string shipped = content::AssetPath("scenarios/" + name);
        if (fs::is_regular_file(shipped, ec)) return shipped;
    }
    return given;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    RunOptions o = DefaultRunOptions();
    // Numbers are read as text and checked here, so a bad one gets a message
    // in words (CLI11's range check prints the largest double in full) and a
    // negative or fractional seed is refused instead of silently wrapped.
    std::string secondsText = engine::ToText(o.seconds);
    std::string fpsText = std::to_string(o.fps);
    std::string seedText = std::to_string(o.seed);

    CLI::App cli{"cityrun: the headless city game, run in simulated time", "cityrun"};
    // The days in the help text come from whole-number division: 100000000 / 60 / 86400 gives 19.
    cli.add_option("--seconds", secondsText,
                   "Simulated seconds to run, 0 or more; at most " + std::to_string(kMaxRunFrames) +
                       " frames in all (" + std::to_string(kMaxRunFrames / 60 / 86400) +
                       " days at 60 fps)")
        ->type_name("SECONDS")
        ->capture_default_str();
    cli.add_option("--scenario", o.scenario,
                   "Scenario file of timed inputs (empty: none); a bare name not found here is "
                   "taken from the shipped scenarios (city.txt)")
        ->type_name("FILE")
        ->capture_default_str();
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved preferences")
        ->type_name("DIR")
        ->capture_default_str();
    cli.add_option("--seed", seedText, "Seed of the random source, 0 to 2^64-1")
        ->type_name("UINT")
        ->capture_default_str();
    cli.add_option("--device", o.device, "Device profile (JSON)")
        ->type_name("FILE")
        ->capture_default_str();
    cli.add_option("--fps", fpsText, "Frames per simulated second, 1 to 1000")
        ->type_name("UINT")
        ->capture_default_str();
    cli.add_option("--report", o.report, "Write a JSON report of the run to this file")
        ->type_name("FILE");
    cli.add_flag("--quiet", o.quiet, "Print the summary only; error lines go to stderr");
    // default_str sets only what --help shows. The variable stays empty unless the option is
    // given, here as for --remote-config and --ad-market, which is how later code tells a default
    // from a choice.
    cli.add_option("--start-scene", o.startScene, "Scene to start in")
        ->type_name("SCENE")
        ->default_str(content::DefaultStartScene());
    cli.add_option("--remote-config", o.remoteConfig,
                   "Remote-configuration profile (JSON); by default the one shown, if it exists")
        ->type_name("FILE")
        ->default_str(content::AssetPath("remote-config.json"));
    cli.add_option("--events", o.events, "Write the analytics events to this file (JSON lines)")
        ->type_name("FILE");
    // Read here, so a bad profile stops the run before the data folder is
    // touched; the run plays what was read.
    cli.add_option("--ad-market", o.adMarket, "Ad market profile of both ad networks (JSON)")
        ->check(CLI::Validator(
            [&result](std::string& path) {
                std::string error;
                result.adMarket = ReadAdMarket(path, result.adMarketSha256, error);
                // For CLI11 an empty string means the value is accepted; other text becomes the
                // parse error. Without the option this check does not run, `result.adMarket` stays
                // null, and the runner reads the default profile itself.
                return result.adMarket ? std::string() : error;
            },
            ""))
        ->type_name("FILE")
        ->default_str(content::AssetPath("ad-market.json"));
    cli.add_option("--trace", o.trace, "Write positions once a simulated second (JSON lines)")
        ->type_name("FILE");
    cli.add_option("--start-date", o.startDate,
                   "The device clock at the start, e.g. 2026-12-24T09:00:00+01:00 (default: now)")
        ->type_name("DATE");
    cli.add_flag("--progress", o.progress,
                 "Show the progress line on stderr even when it is not a terminal");
    cli.add_option("--list", result.list,
                   "Print the scenario verbs, the scenes, or the objects a tap reaches "
                   "after --seconds (0 unless given), then stop")
        ->type_name(ListWordsText());
    bool version = false;
    cli.add_flag("--version", version, "Print the version and stop");
    cli.add_flag("--keep-going", o.keepGoing,
                 "Exit 0 even when a scenario line failed or a scripted answer went unused");
    cli.footer(
        "Exit codes:\n"
        "  0    the run went to its end (also --list, --version, --help)\n"
        "  1    the report could not be written\n"
        "  2    bad options, scenario, profile or asset, or an output that cannot be written;\n"
        "       the run did not start\n"
        "  3    the scenario went wrong: a line failed, or a scripted answer went unused\n"
        "       (not with --keep-going)\n"
        "  4    a write to --events or --trace failed during the run\n"
        "  5    another run holds the data folder\n"
        "  6    a change of the preferences could not be saved (a full disk)\n"
        "  130, 143  ended by SIGINT or SIGTERM, outputs written\n"
        "Of several, the first of 6, 4, 1, 130/143, 3.");

    std::vector<std::string> args;
    // CLI11's vector overload takes the arguments last first, and the program's name is left out.
    for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError, so its handler has to come first; otherwise
        // --help would end with exit code 2.
        result.output = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        std::string hint;
        // Only words left over get a spelling hint; a bad value for a known option is explained by
        // CLI11's own message.
        if (dynamic_cast<const CLI::ExtrasError*>(&e)) hint = OptionHint(cli, args);
        result.error = std::string("cityrun: ") + e.what() + hint +
                       "\nRun with --help for more information.\n";
        return result;
    }
    // Comes before the checks below, so --version answers even beside a --seed that is not a
    // number.
    if (version) {
        result.output = std::string("cityrun ") + Version() + "\n";
        return result;
    }

    std::string problem;
    std::uint64_t seed = 0;
    const char* first = seedText.data();
    const char* last = first + seedText.size();
    // For an unsigned type from_chars takes no sign and skips no spaces. "-1" fails at once, "1.5"
    // stops at the dot so `end` is not `last`, and 18446744073709551616, one past the largest
    // seed, sets `ec`.
    auto [end, ec] = std::from_chars(first, last, seed);
    std::optional<double> seconds = engine::ParseDouble(secondsText);
    std::optional<long long> fps = engine::ParseInt64(fpsText);
    if (seedText.empty() || ec != std::errc() || end != last) {
        problem = "--seed: \"" + seedText + "\" is not a whole number of 0 or more";
    } else if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        problem = "--seconds: \"" + secondsText + "\" is not a number of seconds of 0 or more";
    } else if (!fps || *fps < 1 || *fps > 1000) {
        problem = "--fps: \"" + fpsText + "\" is not a whole number from 1 to 1000";
    } else if (!o.startDate.empty() && !engine::Clock::ParseIso8601(o.startDate)) {
        problem = "--start-date: \"" + o.startDate +
                  "\" is not a date and time such as 2026-12-24T09:00:00+01:00";
    } else if (!result.list.empty() && !IsListWord(result.list)) {
        problem = "--list: no list named \"" + result.list + "\" (" +
                  NearestNames(result.list, ListWords()) + ")";
    } else {
        // Reached only once both numbers are present and fps is within 1 to 1000, so the
        // dereferences are valid and the cast to int loses nothing. What is left to refuse is a
        // run with too many frames.
        problem = CheckRunLength(*seconds, static_cast<int>(*fps));
    }
    if (!problem.empty()) {
        result.exitCode = 2;
        result.error = "cityrun: " + problem + "\nRun with --help for more information.\n";
        return result;
    }
    o.seed = seed;
    o.seconds = *seconds;
    o.scenario = FindScenario(o.scenario);
    // Asks CLI11 for the count, since secondsText holds the default text when the option is
    // absent.
    result.secondsGiven = cli.get_option("--seconds")->count() > 0;
    // Without --seconds a list is taken at the first frame, not after the default 120 s.
    if (!result.list.empty() && !result.secondsGiven) o.seconds = 0;
    o.fps = static_cast<int>(*fps);
    // Set only here, after every check, so each earlier return leaves `run` false and the caller
    // prints the text instead.
    result.run = true;
    result.options = std::move(o);
    return result;
}

}  // namespace app
