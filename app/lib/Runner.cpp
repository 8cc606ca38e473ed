#include "app/lib/Runner.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "app/lib/AdsReport.h"
#include "app/lib/ReportSections.h"
#include "app/lib/Scenario.h"
#include "app/lib/ScriptAccounting.h"
#include "content/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SqlitePreferenceStore.h"
#include "platform/engine/Text.h"

namespace app {
namespace {

// Prints every log line as it happens, stamped with the simulated real time,
// and passes it on to whatever listened before.
class PrintingSink {
  public:
    PrintingSink(std::ostream& out, bool quiet) : state_(std::make_shared<State>(out, quiet)) {
        auto state = state_;
        previous_ = engine::Log::ExchangeSink([state](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) ++state->errors;
            if (!state->quiet) {
                char stamp[48];
                std::snprintf(stamp, sizeof stamp, "[%.3f] ", line.realTime);
                std::lock_guard lock(state->mutex);
                state->out << stamp << (line.level == engine::LogLevel::Error ? "ERROR: " : "")
                           << line.text << '\n';
            }
            engine::Log::Sink previous;
            {
                std::lock_guard lock(state->mutex);
                previous = state->previous;
            }
            if (previous) previous(line);
        });
        std::lock_guard lock(state_->mutex);
        state_->previous = previous_;
    }
    ~PrintingSink() {
        engine::Log::SetSink(previous_);
        std::lock_guard lock(state_->mutex);
        state_->out.flush();
    }
    PrintingSink(const PrintingSink&) = delete;
    PrintingSink& operator=(const PrintingSink&) = delete;

    int errors() const { return state_->errors.load(); }

  private:
    struct State {
        State(std::ostream& o, bool q) : out(o), quiet(q) {}
        std::ostream& out;
        bool quiet;
        std::mutex mutex;
        std::atomic<int> errors{0};
        engine::Log::Sink previous;
    };
    std::shared_ptr<State> state_;
    engine::Log::Sink previous_;
};

// Puts back the preference store that was in force, once the run's engine is
// gone and nothing can write through the run's store any more.
class StoreScope {
  public:
    explicit StoreScope(engine::PreferenceStore* store) : previous_(&engine::Prefs::Store()) {
        engine::Prefs::SetStore(store);
    }
    ~StoreScope() { engine::Prefs::SetStore(previous_); }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

  private:
    engine::PreferenceStore* previous_;
};

// The run's preferences: the SQLite file in the data directory, which is
// made and opened on first use. Setup hooks see the saved values like the
// game does, yet a run refused before anything reads or writes a preference
// leaves no data directory behind.
class DataDirStore final : public engine::PreferenceStore {
  public:
    explicit DataDirStore(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // Empty when the folder could be made; else why not (the run then keeps
    // its preferences in memory until it is refused).
    const std::string& Open() const {
        if (opened_) return problem_;
        opened_ = true;
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
        if (ec || !std::filesystem::is_directory(dataDir_)) {
            problem_ = "--data-dir " + dataDir_ + ": cannot create the folder" +
                       (ec ? " (" + ec.message() + ")" : std::string());
            return problem_;
        }
        sqlite_.emplace((std::filesystem::path(dataDir_) / "preferences.sqlite").string());
        return problem_;
    }

    std::optional<engine::PrefValue> Get(const std::string& key) const override {
        return Store().Get(key);
    }
    void Set(const std::string& key, engine::PrefValue value) override {
        Store().Set(key, std::move(value));
    }
    void Delete(const std::string& key) override { Store().Delete(key); }
    void DeleteAll() override { Store().DeleteAll(); }
    std::vector<std::pair<std::string, engine::PrefValue>> All() const override {
        return Store().All();
    }

  private:
    engine::PreferenceStore& Store() const {
        Open();
        if (sqlite_) return *sqlite_;
        return memory_;
    }

    std::string dataDir_;
    mutable bool opened_ = false;
    mutable std::string problem_;
    mutable std::optional<engine::SqlitePreferenceStore> sqlite_;
    mutable engine::MemoryPreferenceStore memory_;
};

// A file the run reads must be there and be a file; a folder would read as
// an empty document.
std::string CheckInputFile(const char* option, const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return std::string(option) + " " + path + ": is a folder, not a file";
    }
    return {};
}

// A file the run writes may be new, but must not be a folder.
std::string CheckOutputFile(const char* option, const std::string& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_directory(path, ec)) {
        return std::string(option) + " " + path + ": is a folder, not a file";
    }
    return {};
}

std::string CheckOptions(const RunOptions& o) {
    if (std::string problem = CheckRunLength(o.seconds, o.fps); !problem.empty()) return problem;
    if (o.dataDir.empty()) return "--data-dir must not be empty";
    if (std::error_code ec;
        std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
        return "--data-dir " + o.dataDir + ": is a file, not a folder";
    }
    for (const auto& [option, path] :
         {std::pair{"--scenario", &o.scenario}, std::pair{"--device", &o.device},
          std::pair{"--remote-config", &o.remoteConfig}}) {
        if (std::string problem = CheckInputFile(option, *path); !problem.empty()) return problem;
    }
    for (const auto& [option, path] :
         {std::pair{"--report", &o.report}, std::pair{"--events", &o.events}}) {
        if (std::string problem = CheckOutputFile(option, *path); !problem.empty()) return problem;
    }
    return {};
}

double RoundMillis(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

}  // namespace

RunResult Run(const RunOptions& o, const RunEnvironment& env) {
    std::ostream& out = env.out ? *env.out : std::cout;
    std::ostream& err = env.err ? *env.err : std::cerr;
    RunResult result;
    auto refuse = [&](std::string problem) {
        err << "cityrun: " << problem << "\n";
        result.exitCode = 2;
        result.problem = std::move(problem);
        return result;
    };

    // Everything that can be checked is checked before the run touches the
    // data directory, so a mistyped option leaves no trace.
    if (std::string problem = CheckOptions(o); !problem.empty()) return refuse(problem);

    engine::Device device;
    if (!o.device.empty()) {
        std::string problem;
        auto loaded = engine::Device::Load(o.device, &problem);
        if (!loaded) return refuse("--device " + o.device + ": " + problem);
        device = std::move(*loaded);
    }

    std::optional<Scenario> scenario;
    if (!o.scenario.empty()) {
        std::string problem;
        scenario = LoadScenario(o.scenario, problem);
        if (!scenario) return refuse("bad scenario, the run did not start:\n" + problem);
    }

    // Declared in the order of tear-down: the engine goes first, while its
    // components can still write preferences and log.
    PrintingSink sink(out, o.quiet);
    ErrorLines errorLines(err, o.quiet);
    DataDirStore store(o.dataDir);
    StoreScope storeScope(&store);
    auto eng = std::make_unique<engine::Engine>(
        engine::Engine::Options{1.0 / o.fps, o.seed, engine::Engine::Options{}.sceneLoadSeconds});
    engine::Engine& e = *eng;
    e.device() = device;
    if (device.renderFrameRate > 0) e.SetSimulatedFrameTime(1.0 / device.renderFrameRate);

    content::RegisterScenes(e);
    std::string start = o.startScene.empty() ? content::DefaultStartScene() : o.startScene;
    if (!e.HasScene(start)) return refuse("--start-scene: no scene named \"" + start + "\"");

    for (const SetupHooks::Entry& hook : SetupHooks::All()) {
        if (std::string problem = hook.hook(e, o); !problem.empty()) {
            return refuse(hook.name + ": " + problem);
        }
    }
    for (const SetupHook& hook : env.setupHooks) {
        if (std::string problem = hook(e, o); !problem.empty()) return refuse(problem);
    }

    if (const std::string& problem = store.Open(); !problem.empty()) return refuse(problem);
    if (scenario) ScheduleScenario(*scenario, e);

    if (!o.quiet) {
        out << "cityrun: " << start << ", " << engine::ToText(o.seconds) << " s at " << o.fps
            << " fps, seed " << o.seed << ", scenario "
            << (o.scenario.empty() ? "(none)" : o.scenario) << ", data in " << o.dataDir << "\n";
    }

    auto wallStart = std::chrono::steady_clock::now();
    e.LoadSceneNow(start);
    const long long frames = RunFrames(o.seconds, o.fps);
    for (long long i = 0; i < frames && !e.app().quitRequested(); ++i) e.Step();
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;

    RunSummary& s = result.summary;
    s.scene = e.activeSceneName();
    s.loadedScenes = e.loadedSceneNames();
    s.frames = e.frameCount();
    s.simSeconds = RoundMillis(e.realTime());
    s.wallSeconds = RoundMillis(wall.count());
    s.quit = e.app().quitRequested();
    s.timeScale = e.timeScale();
    s.errors = sink.errors();
    s.startScene = start;
    s.seed = o.seed;

    if (env.atEnd) env.atEnd(e);
    result.report = BuildReport(s, store);
    for (const ReportSections::Entry& section : ReportSections::All()) {
        result.report[section.name] = section.section(e);
    }
    result.report["error_lines"] = errorLines.ToJson();
    const ScriptAccount account = ScriptAccount::Of(e);
    out << FormatSummary(s) << FormatAdsSummary(e) << account.Format();
    if (account.WentWrong() && !o.keepGoing) {
        result.exitCode = kExitScenarioWentWrong;
        result.problem = "the scenario went wrong: " + account.Problem();
        err << "cityrun: " << result.problem << "\n";
    }

    if (!o.report.empty()) {
        std::ofstream file(o.report, std::ios::binary | std::ios::trunc);
        file << engine::DumpJson(result.report, 2) << "\n";
        file.close();
        if (!file) {
            result.exitCode = 1;
            result.problem = "cannot write the report to " + o.report;
            err << "cityrun: " << result.problem << "\n";
        }
    }
    return result;
}

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.run) {
        out << cl.output;
        err << cl.error;
        return cl.exitCode;
    }
    RunEnvironment env;
    env.out = &out;
    env.err = &err;
    return Run(cl.options, env).exitCode;
}

}  // namespace app
