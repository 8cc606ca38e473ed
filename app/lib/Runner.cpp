#include "app/lib/Runner.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "app/lib/AdsReport.h"
#include "app/lib/GameSummary.h"
#include "app/lib/Interrupts.h"
#include "app/lib/NearestNames.h"
#include "app/lib/OutputFiles.h"
#include "app/lib/Progress.h"
#include "app/lib/ReportSections.h"
#include "app/lib/RunManifest.h"
#include "app/lib/Scenario.h"
#include "app/lib/ScriptAccounting.h"
#include "app/lib/TapTargets.h"
#include "content/AssetCheck.h"
#include "content/Assets.h"
#include "content/Scenes.h"
#include "game/ProcessState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SqlitePreferenceStore.h"
#include "platform/engine/Text.h"
#include "platform/vendors/Records.h"

#include <unistd.h>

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
                // One write of the whole line, flushed: a reader of a pipe or
                // a run stopped by a signal never sees half a line.
                std::string text = stamp;
                if (line.level == engine::LogLevel::Error) text += "ERROR: ";
                text += line.text;
                text += '\n';
                std::lock_guard lock(state->mutex);
                if (state->progress) state->progress->Clear();
                state->out.write(text.data(), static_cast<std::streamsize>(text.size()));
                state->out.flush();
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
    // Wiped before each line, so the two do not share a row of the terminal.
    void SetProgress(Progress* progress) {
        std::lock_guard lock(state_->mutex);
        state_->progress = progress;
    }

  private:
    struct State {
        State(std::ostream& o, bool q) : out(o), quiet(q) {}
        std::ostream& out;
        bool quiet;
        std::mutex mutex;
        std::atomic<int> errors{0};
        engine::Log::Sink previous;
        Progress* progress = nullptr;
    };
    std::shared_ptr<State> state_;
    engine::Log::Sink previous_;
};

// Puts back the preference store that was in force, once the run's engine is
// gone and nothing can write through the run's store any more.
class StoreScope {
  public:
    // The former store is noted in the initialiser list, before the body replaces it. Neither
    // pointer is owned.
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
//
// One run at a time holds the folder, from the first use of its preferences
// to the run's end; a second run waits kDataDirWaitSeconds for it and is
// then refused without touching the store.
class DataDirStore final : public engine::PreferenceStore {
  public:
    explicit DataDirStore(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // Empty when the folder could be made and held; else why not (the run
    // then keeps its preferences in memory until it is refused).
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
        lock_.emplace(dataDir_, kDataDirWaitSeconds);
        if (!lock_->Held()) {
            busy_ = lock_->Busy();
            problem_ = "--data-dir " + dataDir_ + ": " + lock_->Problem() +
                       (busy_ ? "; waited " + engine::ToText(kDataDirWaitSeconds) +
                                    " s, the saved data is left as it is"
                              : std::string());
            return problem_;
        }
        sqlite_.emplace((std::filesystem::path(dataDir_) / "preferences.sqlite").string());
        if (sqlite_->Busy()) {
            busy_ = true;
            sqlite_.reset();
            problem_ = "--data-dir " + dataDir_ +
                       ": the preferences file is held by another program; the saved data is "
                       "left as it is";
        }
        return problem_;
    }
    // The folder or its store was held by another run for the whole wait.
    bool Busy() const { return busy_; }

    std::optional<engine::PrefValue> Get(const std::string& key) const override {
        return Store().Get(key);
    }
    void Set(const std::string& key, engine::PrefValue value) override {
        Store().Set(key, std::move(value));
        NoteFailedSave();
    }
    void Delete(const std::string& key) override {
        Store().Delete(key);
        NoteFailedSave();
    }
    void DeleteAll() override {
        Store().DeleteAll();
        NoteFailedSave();
    }

    // The run's clock, for when saves began to fail; none before the engine
    // starts or once it is gone.
    void SetTime(const engine::FrameClock* time) { time_ = time; }
    // Changes that did not reach the file (a full disk, an I/O error).
    int FailedSaves() const { return sqlite_ ? sqlite_->FailedSaves() : 0; }
    const std::string& SaveFailure() const {
        static const std::string none;
        return sqlite_ ? sqlite_->SaveFailure() : none;
    }
    // The simulated time of the first failed save; meaningful once one failed.
    double FirstFailedSaveAt() const { return firstFailedAt_; }
    std::vector<std::pair<std::string, engine::PrefValue>> All() const override {
        return Store().All();
    }

  private:
    engine::PreferenceStore& Store() const {
        Open();
        if (sqlite_) return *sqlite_;
        return memory_;
    }
    void NoteFailedSave() {
        if (!noted_ && FailedSaves() > 0) {
            noted_ = true;
            firstFailedAt_ = time_ ? time_->realTime() : 0.0;
        }
    }

    std::string dataDir_;
    mutable bool opened_ = false;
    mutable bool busy_ = false;
    mutable std::string problem_;
    mutable std::optional<engine::FolderLock> lock_;
    mutable std::optional<engine::SqlitePreferenceStore> sqlite_;
    mutable engine::MemoryPreferenceStore memory_;
    const engine::FrameClock* time_ = nullptr;
    bool noted_ = false;
    double firstFailedAt_ = 0;
};

// How a message names an input: by its option when the user gave one, else
// (the default, from the assets folder CITYRUN_ASSETS may have moved) by the
// folder, so it never names an option the user never gave.
std::string InputName(const char* option, const std::string& path) {
    const std::string dir = content::AssetsDir();
    const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(dir);
    const bool fromAssets =
        !relative.empty() && *relative.begin() != ".." && content::AssetPath(relative) == path;
    if (!fromAssets) return std::string(option) + " " + path;
    const char* moved = std::getenv("CITYRUN_ASSETS");
    return std::string("the assets folder ") + dir + (moved && *moved ? " (CITYRUN_ASSETS)" : "") +
           ": " + relative.string();
}

// A file the run reads must be there and be a file; a folder would read as
// an empty document.
std::string CheckInputFile(const char* option, const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return InputName(option, path) + ": is a folder, not a file";
    }
    return {};
}

// Where the data folder would be made, without making it: the nearest
// folder above it that exists must be one that can be written.
std::string CheckDataDir(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(dataDir, ec)) {
        if (!fs::is_directory(dataDir, ec))
            return "--data-dir " + dataDir + ": is a file, not a folder";
        return {};
    }
    fs::path up = fs::absolute(dataDir, ec).parent_path();
    while (!up.empty() && !fs::exists(up, ec) && up != up.root_path()) up = up.parent_path();
    if (!fs::is_directory(up, ec)) {
        return "--data-dir " + dataDir + ": " + up.string() + " is not a folder";
    }
    if (::access(up.c_str(), W_OK | X_OK) != 0) {
        return "--data-dir " + dataDir + ": cannot create the folder in " + up.string() + " (" +
               std::strerror(errno) + ")";
    }
    return {};
}

std::string CheckOptions(const RunOptions& o) {
    if (std::string problem = CheckRunLength(o.seconds, o.fps); !problem.empty()) return problem;
    if (o.dataDir.empty()) return "--data-dir must not be empty";
    if (std::string problem = CheckDataDir(o.dataDir); !problem.empty()) return problem;
    for (const auto& [option, path] :
         {std::pair{"--scenario", &o.scenario}, std::pair{"--device", &o.device},
          std::pair{"--remote-config", &o.remoteConfig}}) {
        if (std::string problem = CheckInputFile(option, *path); !problem.empty()) return problem;
    }
    if (!o.startDate.empty() && !engine::Clock::ParseIso8601(o.startDate)) {
        return "--start-date: \"" + o.startDate +
               "\" is not a date such as 2026-12-24T09:00:00+01:00";
    }
    return CheckOutputs(o);
}

// Keeps the seconds in the summary short: 1.23456 becomes 1.235.
double RoundMillis(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

// What a run reads before it starts, each checked.
struct RunInputs {
    engine::Device device;
    std::optional<Scenario> scenario;
    // The city and the missions the scenes build from, the SDK's texts and the
    // ad market's profile when the command line read it.
    content::RunAssets assets;
    // The report's "inputs", of what was read here.
    nlohmann::json digests;
};

// Everything that can be checked is checked before the run touches the data
// directory or an output, so a mistyped option leaves no trace.
std::string ReadInputs(const RunOptions& o, const RunEnvironment& env, RunInputs& in) {
    if (std::string problem = CheckOptions(o); !problem.empty()) return problem;
    if (!o.device.empty()) {
        std::string problem;
        auto loaded = engine::Device::Load(o.device, &problem);
        if (!loaded) return InputName("--device", o.device) + ": " + problem;
        in.device = std::move(*loaded);
    }
    if (!o.scenario.empty()) {
        std::string problem;
        in.scenario = LoadScenario(o.scenario, problem);
        if (!in.scenario) return "bad scenario, the run did not start:\n" + problem;
    }
    // The assets are inputs too: a city that will not load is not found out
    // when the game enters it, in a run that then ends as if all were well.
    if (std::string problem = content::AssetsProblem(in.assets); !problem.empty()) return problem;
    // The profile is read here when the command line did not, so the run
    // plays, and the report names, one reading of it; refused as the ad
    // market's setup would refuse it.
    std::string adMarketSha256 = env.adMarketSha256;
    in.assets.adMarket = env.adMarket;
    if (!in.assets.adMarket) {
        std::string error;
        in.assets.adMarket = ReadAdMarket(AdMarketPath(o), adMarketSha256, error);
        if (!in.assets.adMarket) return "ad market: --ad-market " + error;
    }
    in.digests = InputDigests(o, adMarketSha256);
    return {};
}

// What a run holds from its start to its end, declared in the order of
// tear-down: the engine goes first, while its components can still write
// preferences, log and send events; the outputs close after it.
struct RunSession {
    RunSession(const RunOptions& o, const RunEnvironment& env, std::ostream& out, std::ostream& err)
        : sink(out, o.quiet),
          errorLines(err, o.quiet),
          store(o.dataDir),
          storeScope(&store),
          keptRecords(env.keptRecords) {
        if (!o.events.empty()) events.emplace("--events", o.events, out);
        if (!o.trace.empty()) trace.emplace("--trace", o.trace, out);
    }

    std::array<std::optional<OutputFile>*, 2> outputs() { return {&events, &trace}; }

    PrintingSink sink;
    std::optional<OutputFile> events, trace;
    ErrorLines errorLines;
    DataDirStore store;
    StoreScope storeScope;
    vendors::KeptRecordsScope keptRecords;
    std::unique_ptr<engine::Engine> engine;
};

void StartEngine(RunSession& session, const RunOptions& o, RunInputs& in) {
    const engine::Device& device = in.device;
    session.engine = std::make_unique<engine::Engine>(
        engine::Engine::Options{1.0 / o.fps, o.seed, engine::Engine::Options{}.sceneLoadSeconds});
    engine::Engine& e = *session.engine;
    e.device() = device;
    if (device.renderFrameRate > 0) e.Time().SetSimulatedFrameTime(1.0 / device.renderFrameRate);
    if (auto date = engine::Clock::ParseIso8601(o.startDate)) {
        e.clock().Set(date->first - std::chrono::minutes(date->second), date->second);
    }
    for (std::optional<OutputFile>* file : session.outputs()) {
        if (*file) e.Service<RunOutputs>().Add(&**file);
    }
    session.store.SetTime(&e.Time());
    std::move(in.assets).HandTo(e);
}

// The scenes, the scene to start on and the setup hooks; empty, or why the
// run is refused.
std::string SetUpScenes(engine::Engine& e, const RunOptions& o, const RunEnvironment& env,
                        std::string& start) {
    content::RegisterScenes(e);
    start = o.startScene.empty() ? content::DefaultStartScene() : o.startScene;
    if (!e.Scenes().HasScene(start)) {
        return "--start-scene: no scene named \"" + start + "\" (" +
               NearestNames(start, e.Scenes().sceneNames()) + ")";
    }
    for (const SetupHooks::Entry& hook : SetupHooks::All()) {
        if (std::string problem = hook.hook(e, o); !problem.empty()) {
            return hook.name + ": " + problem;
        }
    }
    for (const SetupHook& hook : env.setupHooks) {
        if (std::string problem = hook(e, o); !problem.empty()) return problem;
    }
    return {};
}

void PrintBanner(std::ostream& out, const RunOptions& o, const std::string& start) {
    if (o.quiet) return;
    out << "cityrun: " << start << ", " << engine::ToText(o.seconds) << " s at " << o.fps
        << " fps, seed " << o.seed << ", scenario " << (o.scenario.empty() ? "(none)" : o.scenario)
        << ", data in " << o.dataDir << "\n";
}

struct PlayedFrames {
    std::chrono::duration<double> wall{};
    int interrupted = 0;  // the signal that stopped the run, or 0
};

PlayedFrames PlayFrames(RunSession& session, const RunOptions& o, const RunEnvironment& env,
                        std::ostream& err, const std::string& start) {
    engine::Engine& e = *session.engine;
    Progress::Where where = Progress::Where::None;
    if (env.errIsTerminal) {
        where = Progress::Where::Terminal;
    } else if (o.progress) {
        where = Progress::Where::Plain;
    }
    PlayedFrames played;
    auto wallStart = std::chrono::steady_clock::now();
    {
        Progress progress(err, where, o.seconds);
        session.sink.SetProgress(&progress);
        e.Scenes().LoadSceneNow(start);
        const long long frames = RunFrames(o.seconds, o.fps);
        for (long long i = 0; i < frames && !e.app().quitRequested(); ++i) {
            // Between frames, so the run ends on a whole one.
            if ((played.interrupted = InterruptScope::Caught()) != 0) break;
            e.Step();
            progress.Update(e.Time().realTime());
        }
        session.sink.SetProgress(nullptr);
    }
    played.wall = std::chrono::steady_clock::now() - wallStart;
    return played;
}

RunSummary Summarize(engine::Engine& e, const RunOptions& o, const PrintingSink& sink,
                     const DataDirStore& store, const std::string& start,
                     const PlayedFrames& played) {
    RunSummary s;
    s.scene = e.Scenes().activeSceneName();
    s.loadedScenes = e.Scenes().loadedSceneNames();
    s.frames = e.Time().frameCount();
    s.simSeconds = RoundMillis(e.Time().realTime());
    s.wallSeconds = RoundMillis(played.wall.count());
    s.quit = e.app().quitRequested();
    s.timeScale = e.Time().timeScale();
    s.errors = sink.errors();
    s.startScene = start;
    s.seed = o.seed;
    if (played.interrupted) s.interrupted = SignalName(played.interrupted);
    if ((s.failedSaves = store.FailedSaves()) > 0) {
        s.failedSavesFrom = RoundMillis(store.FirstFailedSaveAt());
        s.saveFailure = store.SaveFailure();
    }
    return s;
}

nlohmann::json BuildRunReport(RunSession& session, const RunOptions& o, const RunEnvironment& env,
                              const RunSummary& s, const GameSummary& game,
                              const ScriptAccount& account, const std::string& clockStart,
                              const nlohmann::json& inputs) {
    nlohmann::json report = BuildReport(s, session.store);
    report["game"] = game.ToJson();
    report["scenario"] = account.ToJson();
    // The one field that differs between runs of the same inputs; a run with
    // a pinned clock is made to be compared byte for byte.
    if (!o.startDate.empty()) report.erase("wall_seconds");
    report["run"] = RunManifest(o, clockStart, inputs);
    for (const ReportSections::Entry& section : ReportSections::All()) {
        report[section.name] = section.section(*session.engine);
    }
    for (const ReportSections::Entry& section : env.reportSections) {
        if (section.section) report[section.name] = section.section(*session.engine);
    }
    report["error_lines"] = session.errorLines.ToJson();
    return report;
}

// The engine goes before the files close, with whatever it sends last.
// Returns why each output that could not be written failed.
std::vector<std::string> CloseOutputs(RunSession& session) {
    session.engine.reset();
    session.store.SetTime(nullptr);
    std::vector<std::string> failed;
    for (std::optional<OutputFile>* file : session.outputs()) {
        if (*file && !(*file)->Close()) failed.push_back((*file)->problem());
    }
    return failed;
}

void WriteReportFile(const RunOptions& o, RunResult& result, std::ostream& out, std::ostream& err) {
    if (o.report.empty()) return;
    OutputFile file("--report", o.report, out);
    std::string problem;
    bool written = file.Open(&problem);
    if (written) {
        file.stream() << engine::DumpJson(result.report, 2) << "\n";
        written = file.Close();
        problem = file.problem();
    }
    if (!written) {
        result.exitCode = 1;
        result.problem = problem;
        err << "cityrun: " << problem << "\n";
    }
}

}  // namespace

RunResult Run(const RunOptions& o, const RunEnvironment& env) {
    std::ostream& out = env.out ? *env.out : std::cout;
    std::ostream& err = env.err ? *env.err : std::cerr;
    ProcessState::Reset();
    RunResult result;
    auto refuse = [&](std::string problem) {
        err << "cityrun: " << problem << "\n";
        result.exitCode = 2;
        result.problem = std::move(problem);
        return result;
    };

    // From the start, so a signal while the inputs are read (a pipe's writer
    // still at work) or the run is set up ends it at its first frame, with
    // everything written, instead of killing it before it has begun. Held
    // to the end: the summary and the outputs written after the frames are
    // part of the run.
    InterruptScope interrupts;
    RunInputs in;
    if (std::string problem = ReadInputs(o, env, in); !problem.empty()) return refuse(problem);

    RunSession session(o, env, out, err);
    StartEngine(session, o, in);
    engine::Engine& e = *session.engine;
    std::string start;
    if (std::string problem = SetUpScenes(e, o, env, start); !problem.empty()) {
        return refuse(problem);
    }
    if (const std::string& problem = session.store.Open(); !problem.empty()) {
        refuse(problem);
        if (session.store.Busy()) result.exitCode = kExitDataDirBusy;
        return result;
    }
    // Nothing refuses the run past this point: only now are the outputs
    // created or emptied.
    for (std::optional<OutputFile>* file : session.outputs()) {
        std::string problem;
        if (*file && !(*file)->Open(&problem)) return refuse(problem);
    }
    if (in.scenario) ScheduleScenario(std::move(*in.scenario), e);
    PrintBanner(out, o, start);

    const std::string clockStart =
        engine::Clock::FormatIso8601Local(e.clock().LocalNow(), e.clock().UtcOffsetMinutes());
    const PlayedFrames played = PlayFrames(session, o, env, err, start);

    result.summary = Summarize(e, o, session.sink, session.store, start, played);
    if (env.atEnd) env.atEnd(e);
    // Each taken once, so the printed summary and the report's "game" and
    // "scenario" objects are one reading of the game and of the scenario.
    const GameSummary game = GameSummary::Of(e);
    const ScriptAccount account = ScriptAccount::Of(e);
    result.report =
        BuildRunReport(session, o, env, result.summary, game, account, clockStart, in.digests);
    out << FormatSummary(result.summary) << game.Format() << FormatAdsSummary(e)
        << account.Format();
    out.flush();
    if (env.tellLines) err << account.Tell(result.summary.simSeconds);
    // An interrupted run ends with its signal's code: what it left unused it
    // was not given the time to use.
    if (account.WentWrong() && !o.keepGoing && !played.interrupted) {
        result.exitCode = kExitScenarioWentWrong;
        result.problem = "the scenario went wrong: " + account.Problem();
        err << "cityrun: " << result.problem << "\n";
    }

    const std::vector<std::string> failed = CloseOutputs(session);
    WriteReportFile(o, result, out, err);
    if (!failed.empty()) {
        result.exitCode = kOutputFailedExit;
        result.problem.clear();
        for (const std::string& problem : failed) {
            result.problem += (result.problem.empty() ? "" : "; ") + problem;
            err << "cityrun: " << problem << "\n";
        }
    }
    // Saved data lost is the worst of what a run can end with: its code
    // wins over every other. Counted after the engine went, which may save.
    if (const int failedSaves = session.store.FailedSaves(); failedSaves > 0) {
        result.exitCode = kExitSavesFailed;
        result.problem = "--data-dir " + o.dataDir + ": " + std::to_string(failedSaves) +
                         (failedSaves == 1 ? " change" : " changes") +
                         " of the preferences could not be saved, from " +
                         engine::ToText(RoundMillis(session.store.FirstFailedSaveAt())) + " s (" +
                         session.store.SaveFailure() + ")";
        err << "cityrun: " << result.problem << "\n";
    }
    if (played.interrupted && result.exitCode == 0) {
        result.exitCode = InterruptExitCode(played.interrupted);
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
    env.errIsTerminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    env.keptRecords = kProgramKeptRecords;
    env.adMarket = cl.adMarket;
    env.adMarketSha256 = cl.adMarketSha256;
    if (cl.list == "verbs") {
        out << ScenarioVerbs::List();
        return 0;
    }
    if (cl.list == "scenes") {
        engine::Engine e;
        content::RegisterScenes(e);
        for (const std::string& name : e.Scenes().sceneNames()) out << name << "\n";
        return 0;
    }
    if (cl.list == "objects") {
        // A run to the moment asked for, quiet, whose own output is dropped:
        // only the list is printed.
        std::ostringstream dropped;
        RunOptions o = cl.options;
        o.quiet = true;
        o.report.clear();
        o.events.clear();
        o.trace.clear();
        env.out = &dropped;
        env.errIsTerminal = false;
        env.tellLines = false;
        std::vector<std::string> names;
        env.atEnd = [&names](engine::Engine& e) { names = TappableObjects(e); };
        RunResult r = Run(o, env);
        if (r.exitCode != 0 && names.empty()) return r.exitCode;
        for (const std::string& name : names) out << name << "\n";
        // On stderr, so stdout stays a name a line.
        const std::string at = engine::ToText(o.seconds) + " s";
        if (names.empty()) err << "cityrun: no object a tap reaches at " << at << "\n";
        if (!cl.secondsGiven) {
            err << "cityrun: listed at " << at
                << " (the first frame); --seconds S lists what a tap reaches S seconds in\n";
        }
        return r.exitCode;
    }
    return Run(cl.options, env).exitCode;
}

}  // namespace app
