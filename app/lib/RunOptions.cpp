#include "app/lib/RunOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "content/Assets.h"
#include "platform/vendors/market/MarketProfile.h"

namespace app {

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "cityrun").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "cityrun").string();
    return "cityrun-data";
}

RunOptions DefaultRunOptions() {
    RunOptions o;
    o.scenario = content::AssetPath("scenarios/default.txt");
    o.device = content::AssetPath("device.json");
    o.dataDir = DefaultDataDir();
    return o;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    RunOptions o = DefaultRunOptions();
    // Read as text so a negative or fractional seed is an error of ours, with
    // a clear message, instead of a silently wrapped number.
    std::string seedText = std::to_string(o.seed);

    CLI::App cli{"cityrun: the headless city game, run in simulated time", "cityrun"};
    cli.add_option("--seconds", o.seconds, "Simulated seconds to run")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cli.add_option("--scenario", o.scenario, "Scenario file of timed inputs (empty: none)")
        ->capture_default_str();
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved preferences")
        ->capture_default_str();
    cli.add_option("--seed", seedText, "Seed of the random source")->capture_default_str();
    cli.add_option("--device", o.device, "Device profile (JSON)")->capture_default_str();
    cli.add_option("--fps", o.fps, "Frames per simulated second")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option("--report", o.report, "Write a JSON report of the run to this file");
    cli.add_flag("--quiet", o.quiet, "Print the summary only, no log lines");
    cli.add_option("--start-scene", o.startScene, "Scene to start in (default: the game's start)");
    cli.add_option("--remote-config", o.remoteConfig, "Remote-configuration profile (JSON)");
    cli.add_option("--events", o.events, "Write the analytics events to this file (JSON lines)");
    cli.add_option("--trace", o.trace, "Write positions once a simulated second (JSON lines)");
    // Read here, so a bad profile stops the run before the data folder is touched.
    cli.add_option("--ad-market", o.adMarket, "Ad market profile of both ad networks (JSON)")
        ->check(CLI::Validator(
            [](std::string& path) {
                std::string error;
                return vendors::market::MarketProfile::Load(path, &error) ? std::string() : error;
            },
            "FILE"));

    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp&) {
        result.output = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.error =
            std::string("cityrun: ") + e.what() + "\nRun with --help for more information.\n";
        return result;
    }

    std::string problem;
    std::uint64_t seed = 0;
    const char* first = seedText.data();
    const char* last = first + seedText.size();
    auto [end, ec] = std::from_chars(first, last, seed);
    if (seedText.empty() || ec != std::errc() || end != last) {
        problem = "--seed: \"" + seedText + "\" is not a whole number of 0 or more";
    } else if (!std::isfinite(o.seconds)) {
        problem = "--seconds: must be a finite number";
    }
    if (!problem.empty()) {
        result.exitCode = 2;
        result.error = "cityrun: " + problem + "\nRun with --help for more information.\n";
        return result;
    }
    o.seed = seed;
    result.run = true;
    result.options = std::move(o);
    return result;
}

}  // namespace app
