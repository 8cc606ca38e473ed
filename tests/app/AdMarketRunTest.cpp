// The ad market in whole runs of cityrun: the --ad-market option, the ad
// scenario lines of both networks and the report's "ads" object.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/RunOptions.h"
#include "app/lib/Runner.h"
#include "app/lib/Scenario.h"
#include "app/lib/ScriptAccounting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"

namespace {

using vendors::market::AdMarket;
using vendors::market::Format;
using vendors::market::Network;

// Calls the program's entry point inside the test process and returns its exit code, with the
// error stream's text in err. The argv pointers borrow from args, which is held by value and so
// outlives the call.
int Main(std::vector<std::string> args, std::string& err) {
    std::vector<const char*> argv{"cityrun"};
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, errs;
    int code = app::Main(static_cast<int>(argv.size()), argv.data(), out, errs);
    err = errs.str();
    return code;
}

TEST(AdMarketOption, ABadProfileStopsTheRunBeforeTheDataFolderIsMade) {
    struct Case {
        const char* text;  // null: no file at all
        const char* says;
    };
    const std::string deep = std::string(150, '[') + std::string(150, ']');
    const Case cases[] = {
        {nullptr, "does not exist"},
        {"{\"max\": {\"banner\": {\"fillRate\": 2}}}", "max.banner.fillRate"},
        {"{\"max\": ", "not valid JSON"},
        {deep.c_str(), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TempDir dir;
        const std::string profile = dir / "market.json";
        if (c.text) std::ofstream(profile) << c.text;
        std::string err;
        const std::string data = dir / "data";
        EXPECT_EQ(Main({"--ad-market", profile, "--data-dir", data, "--seconds", "1"}, err), 2);
        EXPECT_NE(err.find("--ad-market"), std::string::npos) << err;
        EXPECT_NE(err.find(profile), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// The profile is read once, when the options are checked, and the run plays
// what was read: a pipe, as <(generator) gives, plays as a file of the same
// bytes does (read a second time, it would be empty), and its figures, not
// the shipped profile's, are in force.
TEST(AdMarketOption, AProfileFromAPipePlaysAsAFileOfTheSameBytes) {
    TempDir dir;
    const std::string text = R"({"max": {"all": {"fillRate": 0}}})";
    const std::string file = dir / "market.json";
    std::ofstream(file) << text;
    const std::string data = dir / "data", report = dir / "report.json",
                      events = dir / "events.jsonl";
    struct Played {
        int exitCode;
        std::string err;
        nlohmann::json report;
        std::string events;
    };
    auto play = [&](const std::string& profile) {
        std::filesystem::remove_all(data);
        Played p;
        p.exitCode =
            Main({"--ad-market", profile, "--seconds", "20", "--data-dir", data, "--report", report,
                  "--events", events, "--start-date", "2027-01-04T09:00:00+00:00", "--quiet"},
                 p.err);
        std::ifstream r(report), e(events);
        p.report = nlohmann::json::parse(r, nullptr, false);
        p.events.assign(std::istreambuf_iterator<char>(e), {});
        return p;
    };
    Played fromFile = play(file);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Small enough for the pipe's buffer: written whole before the run.
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    const std::string pipe = "/dev/fd/" + std::to_string(fds[0]);
    Played fromPipe = play(pipe);
    ::close(fds[0]);

    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    ASSERT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.err, fromFile.err);
    EXPECT_EQ(fromPipe.events, fromFile.events);
    // The profile's hash is of the bytes the run read, so a pipe's is the
    // file's, though nothing is left in the pipe at the end.
    nlohmann::json& run = fromPipe.report["run"];
    EXPECT_EQ(run["options"]["ad_market"], pipe);
    EXPECT_EQ(
        run["inputs"]["ad_market"],
        nlohmann::json(
            {{"path", pipe}, {"sha256", fromFile.report["run"]["inputs"]["ad_market"]["sha256"]}}));
    run["options"]["ad_market"] = file;
    run["inputs"]["ad_market"]["path"] = file;
    EXPECT_EQ(fromPipe.report, fromFile.report);
    const nlohmann::json& inter = fromFile.report["ads"]["formats"]["interstitial"];
    EXPECT_GT(inter["max"]["requests"], 0);
    EXPECT_EQ(inter["max"]["fills"], 0);
    EXPECT_GT(fromFile.report["ads"]["totals"]["fills"], 0);
}

class AdMarketRun : public ::testing::Test {
  protected:
    app::RunResult RunFor(double seconds, const std::string& scenario = {},
                          std::function<void(engine::Engine&)> setup = {},
                          std::function<void(engine::Engine&)> atEnd = {}) {
        app::RunOptions options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.seconds = seconds;
        options.quiet = true;
        options.scenario.clear();
        // By default the game's own splash: the SDK never starts, so the
        // market sees only the traffic a test makes.
        if (!scenario.empty()) {
            options.scenario = dir / "scenario.txt";
            std::ofstream(options.scenario) << scenario;
        }
        if (!profile.empty()) options.adMarket = profile;
        options.seed = seed;
        std::ostringstream out, err;
        app::RunEnvironment env;
        env.out = &out;
        env.err = &err;
        if (setup) {
            env.setupHooks.push_back([setup](engine::Engine& e, const app::RunOptions&) {
                setup(e);
                return std::string();
            });
        }
        env.atEnd = std::move(atEnd);
        options.startScene = startScene;
        auto result = app::Run(options, env);
        printed = out.str();
        return result;
    }

    TempDir dir;
    std::string profile;
    std::uint64_t seed = 0;
    std::string startScene = "GameSplash";
    std::string printed;  // what the last run printed
};

TEST_F(AdMarketRun, TheChosenProfileAndTheSeedAreInForce) {
    profile = dir / "market.json";
    std::ofstream(profile) << R"({"max": {"interstitial": {"fillRate": 0.25}}})";
    // Not the market's own default of 0, so a seed left unpassed shows.
    seed = 987654321;
    double fillRate = -1;
    std::uint64_t seeded = 0;
    RunFor(0.1, {}, {}, [&](engine::Engine& e) {
        auto& m = e.Service<AdMarket>();
        fillRate = m.Profile(Network::Max, Format::Interstitial).fillRate;
        seeded = m.seed();
    });
    EXPECT_DOUBLE_EQ(fillRate, 0.25);
    EXPECT_EQ(seeded, 987654321u);
}

TEST_F(AdMarketRun, TheReportCountsWhatTheMarketSaw) {
    profile = dir / "market.json";
    std::ofstream(profile) << R"({"max": {"all": {"loadSeconds": 1, "revenue": 0.005}}})";
    auto setup = [](engine::Engine& e) {
        // Two requests at 1 s: the scenario fails one of them.
        e.Scheduler().PostAfter(1, [&e] {
            auto& m = e.Service<AdMarket>();
            for (int i = 0; i < 2; ++i) {
                m.Request(Network::Max, Format::Interstitial, "unit",
                          [&m](const vendors::market::Creative& c) { m.Present(c, {}); }, {});
            }
        });
    };
    auto result = RunFor(20, "at 0 max interstitial load fail\n", setup);
    ASSERT_EQ(result.exitCode, 0) << result.problem;
    const nlohmann::json& ads = result.report.at("ads");
    const nlohmann::json& inter = ads.at("formats").at("interstitial").at("max");
    EXPECT_EQ(inter.at("requests"), 2);
    EXPECT_EQ(inter.at("loads"), 2);
    EXPECT_EQ(inter.at("fills"), 1);
    EXPECT_EQ(inter.at("noFills"), 1);
    EXPECT_EQ(inter.at("shows"), 1);
    EXPECT_EQ(inter.at("completions"), 1);
    EXPECT_DOUBLE_EQ(inter.at("revenue").get<double>(), 0.005);
    EXPECT_DOUBLE_EQ(ads.at("revenue").get<double>(), 0.005);
    EXPECT_EQ(ads.at("totals").at("requests"), 2);
    EXPECT_TRUE(ads.at("formats").at("rewardedinterstitial").contains("admob"));
    EXPECT_FALSE(ads.at("formats").at("rewardedinterstitial").contains("max"));
    EXPECT_TRUE(ads.contains("lifetimeRevenue"));
}

TEST_F(AdMarketRun, TheReportCarriesTheSavedLifetimeRevenue) {
    auto result =
        RunFor(0.1, {}, [](engine::Engine&) { engine::Prefs::SetFloat("userLevelLTV", 1.25f); });
    ASSERT_EQ(result.exitCode, 0) << result.problem;
    // 1.25 has an exact binary form, so the saved float widens to the same double. A value such as
    // 1.1f would differ by more than this comparison allows.
    EXPECT_DOUBLE_EQ(result.report.at("ads").at("lifetimeRevenue").get<double>(), 1.25);
}

TEST(AdScenarioVerbs, AdLinesAreReadAndBadOnesNamed) {
    struct Case {
        const char* line;
        bool good;
    };
    // The good rows cover lines for a whole network, for one format and for both networks, with
    // and without optional values. The bad rows name a format the network lacks (native on max),
    // an action the format does not take (skip on an interstitial), an unknown word, or too few or
    // too many words.
    const Case cases[] = {
        {"at 10 admob interstitial nofill", true},
        {"at 10 admob nofill", true},
        {"at 10 max fill", true},
        {"at 10 max banner fill", true},
        {"at 0 max rewarded load never", true},
        {"at 0 max rewarded load twice", true},
        {"at 0 admob appopen load twice 2", true},
        {"at 0 admob interstitial load late 3", true},
        {"at 0 admob interstitial load error \"busy\"", true},
        {"at 0 max interstitial displayfail", true},
        {"at 0 admob appopen displayfail \"no activity\"", true},
        {"at 0 admob rewarded skip", true},
        {"at 0 admob rewardedinterstitial watch", true},
        {"at 0 max mrec click", true},
        {"at 0 admob native click", true},
        {"at 5 admarket nofill", true},
        {"at 5 admarket nofill rewarded", true},
        {"at 5 admarket fill all", true},
        {"at 0 max init never", true},
        {"at 0 appupdate available", true},
        {"at 0 appupdate available 12 3", true},
        {"at 0 appupdate none", true},
        {"at 0 appupdate error ErrorApiNotAvailable", true},
        {"at 0 appupdate decline", true},
        {"at 0 appupdate installfail", true},
        {"at 0 appupdate error NoError", false},
        {"at 0 appupdate error Broken", false},
        {"at 0 appupdate available soon", false},
        {"at 0 appupdate available 1 9", false},
        {"at 0 max native nofill", false},
        {"at 0 max rewardedinterstitial skip", false},
        {"at 0 admob popup nofill", false},
        {"at 0 admob interstitial skip", false},
        {"at 0 admob banner displayfail", false},
        {"at 0 admob interstitial load", false},
        {"at 0 admob interstitial load sometimes", false},
        {"at 0 max rewarded click now", false},
        {"at 0 max interstitial", false},
        {"at 0 admarket nofill popup", false},
        {"at 0 admarket empty", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // The text is parsed from memory under the name ads.txt. Each case is the first line of
        // its own text, so a refusal has to point at ads.txt:1.
        auto scenario = app::ParseScenario(c.line, "ads.txt", error);
        EXPECT_EQ(static_cast<bool>(scenario), c.good) << error;
        if (!c.good) {
            EXPECT_NE(error.find("ads.txt:1"), std::string::npos) << error;
        }
    }
}

TEST_F(AdMarketRun, ScenarioLinesActOnTheMarketAtTheirTime) {
    bool noFillAtEnd = false;
    bool otherFormat = true;
    auto result = RunFor(3,
                         "at 1 max interstitial nofill\n"
                         "at 2 admarket fill interstitial\n"
                         "at 2.5 admob nofill\n",
                         {}, [&](engine::Engine& e) {
                             auto& m = e.Service<AdMarket>();
                             noFillAtEnd = m.noFill(Network::Max, Format::Interstitial);
                             otherFormat = m.noFill(Network::AdMob, Format::Banner);
                         });
    // Nothing asked for an ad, so no window decided a request: the run says so.
    EXPECT_EQ(result.exitCode, app::kExitScenarioWentWrong) << result.problem;
    EXPECT_EQ(result.report.at("scenario").at("unused"), 3);
    EXPECT_FALSE(noFillAtEnd);
    EXPECT_TRUE(otherFormat);
}

}  // namespace

namespace {

// Every payment the market makes is a line of the events file, and the
// report's revenue is their sum.
TEST_F(AdMarketRun, TheEventsFileAndTheReportAgreeOnEveryPayment) {
    profile = dir / "market.json";
    std::ofstream(profile) << R"({"admob": {"all": {"revenue": [0.001, 0.02]}},
                                  "max": {"all": {"revenue": [0.001, 0.02]}}})";
    auto setup = [](engine::Engine& e) {
        // One full-screen ad every 10 s, each on screen for 5 s.
        double at = 1;
        for (Format f : {Format::Interstitial, Format::Rewarded, Format::AppOpen}) {
            for (Network n : {Network::AdMob, Network::Max}) {
                e.Scheduler().PostAfter(at, [&e, n, f] {
                    auto& m = e.Service<AdMarket>();
                    m.Request(n, f, "unit",
                              [&m](const vendors::market::Creative& c) { m.Present(c, {}); }, {});
                });
                at += 10;
            }
        }
    };
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.seconds = 120;
    options.quiet = true;
    options.scenario.clear();
    options.startScene = "GameSplash";  // only the test's own ads
    options.adMarket = profile;
    options.events = dir / "events.jsonl";
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    env.setupHooks.push_back([setup](engine::Engine& e, const app::RunOptions&) {
        setup(e);
        return std::string();
    });
    app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << result.problem;

    std::ifstream in(options.events);
    std::string line;
    int payments = 0;
    double revenue = 0;
    while (std::getline(in, line)) {
        auto event = nlohmann::json::parse(line);
        if (event["name"] != "paid") continue;
        ++payments;
        for (const auto& p : event["params"])
            if (p["name"] == "revenue") revenue += p["value"].get<double>();
    }
    const nlohmann::json& ads = result.report.at("ads");
    EXPECT_EQ(payments, 6);
    EXPECT_EQ(ads.at("totals").at("impressions"), payments);
    EXPECT_NEAR(ads.at("revenue").get<double>(), revenue, 1e-6);
}

}  // namespace

namespace {

// The file is only loaded, not run, so this catches a line the scenario reader does not accept and
// prints the reader's message; it says nothing about what the faults do.
TEST(AdScenarioVerbs, TheShippedAdFaultsScenarioReads) {
    std::string error;
    EXPECT_TRUE(
        app::LoadScenario(std::string(CITYRUN_SOURCE_ASSETS) + "/scenarios/ad-faults.txt", error))
        << error;
}

}  // namespace

namespace {

// Each scripted fault of a scenario reaches the app through the network's
// own events, as often as scripted, and the report names the request or
// show that spent the scenario's first line.
TEST_F(AdMarketRun, ScenarioFaultsReachTheAppThroughTheNetworksEvents) {
    struct Case {
        const char* line;
        const char* format;  // "inter" or "rewarded"
        int loaded;
        int loadFailed;
        int displayFailed;
        int rewards;
        int clicks;
        const char* usedBy;  // of the first line; null: it went unused
    };
    const Case cases[] = {
        {"", "rewarded", 1, 0, 0, 1, 0, ""},
        {"at 0 max interstitial load twice", "inter", 2, 0, 0, 0, 0, "max interstitial request 1"},
        {"at 0 max interstitial load never", "inter", 0, 0, 1, 0, 0, "max interstitial request 1"},
        {"at 0 max nofill", "inter", 0, 1, 1, 0, 0, "max interstitial request 1"},
        // No fill is decided when a request is made: lifted before it, it is
        // gone, and the run says the window was never used.
        {"at 0 max interstitial nofill\nat 0.5 max fill", "inter", 1, 0, 0, 0, 0, nullptr},
        {"at 0 admarket nofill rewarded", "rewarded", 0, 1, 1, 0, 0, "max rewarded request 1"},
        {"at 0 max interstitial displayfail", "inter", 1, 0, 1, 0, 0,
         "max interstitial show of max-interstitial-1"},
        {"at 0 max rewarded skip", "rewarded", 1, 0, 0, 0, 0,
         "max rewarded show of max-rewarded-1"},
        {"at 8 max rewarded click", "rewarded", 1, 0, 0, 1, 1, "max rewarded on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        profile = dir / "market.json";
        std::ofstream(profile) << R"({"max": {"all": {"loadSeconds": 1, "onScreenSeconds": 10}}})";
        struct Seen {
            int loaded = 0, loadFailed = 0, displayFailed = 0, rewards = 0, clicks = 0;
        };
        auto seen = std::make_shared<Seen>();
        const bool rewarded = std::string(c.format) == "rewarded";
        auto setup = [seen, rewarded](engine::Engine& e) {
            auto& max = e.Service<vendors::max::MaxSdk>();
            auto& events = rewarded ? max.Rewarded : max.Interstitial;
            events.OnAdLoadedEvent.Subscribe(
                [seen](const std::string&, const vendors::max::AdInfo&) { ++seen->loaded; });
            events.OnAdLoadFailedEvent.Subscribe(
                [seen](const std::string&, const vendors::max::ErrorInfo&) { ++seen->loadFailed; });
            events.OnAdDisplayFailedEvent.Subscribe(
                [seen](const std::string&, const vendors::max::ErrorInfo&,
                       const vendors::max::AdInfo&) { ++seen->displayFailed; });
            events.OnAdReceivedRewardEvent.Subscribe(
                [seen](const std::string&, const vendors::max::Reward&,
                       const vendors::max::AdInfo&) { ++seen->rewards; });
            events.OnAdClickedEvent.Subscribe(
                [seen](const std::string&, const vendors::max::AdInfo&) { ++seen->clicks; });
            max.InitializeSdk();
            e.Scheduler().PostAfter(1, [&max, rewarded] {
                rewarded ? max.LoadRewardedAd("unit") : max.LoadInterstitial("unit");
            });
            e.Scheduler().PostAfter(5, [&max, rewarded] {
                rewarded ? max.ShowRewardedAd("unit") : max.ShowInterstitial("unit");
            });
        };
        auto result = RunFor(20, c.line, setup);
        ASSERT_EQ(result.exitCode, c.usedBy ? 0 : app::kExitScenarioWentWrong) << result.problem;
        const nlohmann::json& first = result.report.at("scenario").at("scripted");
        if (!c.usedBy) {
            EXPECT_EQ(first.at(0).at("status"), "unused");
        } else if (*c.usedBy) {
            EXPECT_EQ(first.at(0).at("status"), "used");
            EXPECT_EQ(first.at(0).at("request"), c.usedBy);
        }
        EXPECT_EQ(seen->loaded, c.loaded);
        EXPECT_EQ(seen->loadFailed, c.loadFailed);
        EXPECT_EQ(seen->displayFailed, c.displayFailed);
        EXPECT_EQ(seen->rewards, c.rewards);
        EXPECT_EQ(seen->clicks, c.clicks);
    }
}

}  // namespace

namespace {

// The numbers of one row of the summary's ad table, e.g. "interstitial max":
// impressions, fills, no-fills, display failures; empty when there is none.
std::vector<long long> AdRow(const std::string& summary, const std::string& name) {
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  " + name + " ", 0) != 0) continue;
        std::istringstream row(line.substr(name.size() + 2));
        std::vector<long long> numbers(4);
        for (long long& n : numbers) row >> n;
        return numbers;
    }
    return {};
}

// The lines of the summary from the one that starts with `header` to the
// last indented one after it, the header included.
std::string Section(const std::string& summary, const std::string& header) {
    std::istringstream lines(summary);
    std::string out;
    bool in = false;
    for (std::string line; std::getline(lines, line);) {
        if (!in && line.rfind(header, 0) == 0) {
            in = true;
        } else if (in && line.rfind("  ", 0) != 0) {
            break;
        }
        if (in) out += line + "\n";
    }
    return out;
}

// The names of the rows of the summary's ads table, in their order.
std::vector<std::string> AdRowNames(const std::string& summary) {
    std::istringstream lines(Section(summary, "ads:"));
    std::vector<std::string> names;
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        const std::size_t numbers = line.find_first_of("0123456789");
        std::string name = line.substr(2, numbers == std::string::npos ? numbers : numbers - 2);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

TEST_F(AdMarketRun, TheSummaryShowsEachFormatAndNetworkAndWhoServesEachPlacement) {
    profile = dir / "market.json";
    std::ofstream(profile) << R"({"max": {"all": {"loadSeconds": 1, "onScreenSeconds": 2}}})";
    auto setup = [](engine::Engine& e) {
        auto& max = e.Service<vendors::max::MaxSdk>();
        max.InitializeSdk();
        for (double at : {1.0, 8.0})
            e.Scheduler().PostAfter(at, [&max] { max.LoadInterstitial("unit"); });
        for (double at : {4.0, 11.0})
            e.Scheduler().PostAfter(at, [&max] { max.ShowInterstitial("unit"); });
    };
    auto result = RunFor(15, "at 0 max interstitial displayfail\n", setup);
    ASSERT_EQ(result.exitCode, 0) << result.problem;
    // Two requests filled; the first show failed, the second was paid. Only
    // the format and network asked for has a row, then the total.
    EXPECT_EQ(AdRowNames(printed), (std::vector<std::string>{"interstitial max", "all"}))
        << printed;
    EXPECT_EQ(AdRow(printed, "interstitial max"), (std::vector<long long>{1, 2, 0, 1})) << printed;
    EXPECT_EQ(AdRow(printed, "all"), (std::vector<long long>{1, 2, 0, 1})) << printed;
    EXPECT_EQ(Section(printed, "placements:"), "placements:     (no ads configuration)\n");

    // From the SDK's splash the shipped ads configuration is in force: the
    // placements one network serves whole on its line, each format of one
    // served by both named on its network's, and a placement with a format
    // off or on MAX's second unit on a line of its own.
    startScene = "TallyraSplash";
    profile.clear();
    result = RunFor(3);
    ASSERT_EQ(result.exitCode, 0) << result.problem;
    EXPECT_EQ(Section(printed, "placements:"),
              "placements:\n"
              "  max:           Default, Menu, LevelComplete, GamePlay, BannerAds mrec\n"
              "  admob:         Selection, LevelFailed, BannerAds banner, OpenAds, RVInters\n"
              "  Selection1     inter off, rv max\n"
              "  GamePlay1      inter max second unit, rv max\n"
              "  AdBreak        inter max, rv off\n"
              "  Revive         inter off, rv max\n"
              "  Reward         inter off, rv admob\n"
              "  SkipLevel      inter off, rv max\n"
              "  Shop           inter off, rv admob\n");
    // The same table as the report's, placement by placement.
    const std::string placements = Section(printed, "placements:");
    for (const auto& [name, formats] : result.report.at("ads").at("placements").items()) {
        SCOPED_TRACE(name);
        std::string own = "  " + name;
        own.resize(17, ' ');
        bool apart = false;
        for (const auto& [format, network] : formats.items()) {
            apart = apart || network == "off" || network == "max second unit";
        }
        EXPECT_EQ(placements.find("\n" + own) != std::string::npos, apart) << placements;
    }
    EXPECT_EQ(result.report.at("ads").at("placements").at("Reward").at("rv"), "admob");
    // A row for every format and network that saw a request, and none else.
    std::vector<std::string> asked;
    for (const auto& [format, networks] : result.report.at("ads").at("formats").items()) {
        for (const auto& [network, counters] : networks.items()) {
            if (counters.at("requests").get<long long>() > 0)
                asked.push_back(format + " " + network);
        }
    }
    ASSERT_GE(asked.size(), 2u);
    asked.push_back("all");
    std::vector<std::string> rows = AdRowNames(printed);
    std::sort(rows.begin(), rows.end());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(rows, asked) << printed;
}

}  // namespace
