#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "content/Assets.h"

namespace {

using nlohmann::json;

std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

std::string Param(const json& event, const std::string& name) {
    for (const json& p : event["params"]) {
        if (p["name"] == name) return p["value"].get<std::string>();
    }
    return "<none>";
}

// A run in the SDK's test mode, from the splash into the city, with a
// rewarded video asked for where none can be had: the events file shows
// every ad request with its unit (AdMob's published test units among them),
// the toast the player is shown and the texts of the menu and the HUD, and
// the report what is on screen at the end.
TEST(UiEvents, ATestModeRunShowsItsAdUnitsToastsAndTextsInTheEventsAndTheReport) {
    TempDir dir;
    json remote;
    std::ifstream(content::AssetPath("remote-config.json")) >> remote;
    remote["values"]["AdsConfig"]["Configs"]["Config"]["SDKTestMode"] = true;
    std::ofstream(dir / "remote-config.json") << remote.dump();
    std::ofstream(dir / "scenario.txt") << "at 0 admarket nofill rewarded\n"
                                           "at 10 tap PlayButton\n"
                                           "at 20 facade rv Reward \"FreeCash_RV\"\n";
    app::RunOptions options = app::DefaultRunOptions();
    options.dataDir = dir / "data";
    options.quiet = true;
    options.remoteConfig = dir / "remote-config.json";
    options.scenario = dir / "scenario.txt";
    options.events = dir / "events.jsonl";
    options.seconds = 21;
    std::ostringstream out, err;
    app::RunEnvironment env;
    env.out = &out;
    env.err = &err;
    app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    const std::vector<json> events = ReadLines(dir / "events.jsonl");

    // ---- ad requests: one line for each the report counts, each with its unit
    std::map<std::string, int> requests;                         // "network format" -> lines
    std::map<std::string, std::vector<std::string>> admobUnits;  // by format
    for (const json& e : events) {
        if (e["name"] != "request") continue;
        const std::string network = e["service"], format = Param(e, "format");
        ++requests[network + " " + format];
        EXPECT_NE(Param(e, "unit"), "") << e.dump();
        if (network == "admob") admobUnits[format].push_back(Param(e, "unit"));
    }
    ASSERT_TRUE(result.report.contains("ads")) << result.report.dump();
    const json& formats = result.report["ads"]["formats"];
    int counted = 0;
    for (auto& [format, networks] : formats.items()) {
        for (const char* network : {"admob", "max"}) {
            const int n = networks.contains(network) ? networks[network].value("requests", 0) : 0;
            EXPECT_EQ(requests[std::string(network) + " " + format], n) << network << " " << format;
            counted += n;
        }
    }
    EXPECT_GT(requests["max interstitial"], 0);
    EXPECT_GT(requests["admob appopen"], 0);
    EXPECT_GT(requests["admob banner"], 0);
    // The menu's banner comes after remote configuration has switched test
    // mode on: AdMob's published test unit, and nothing else.
    ASSERT_FALSE(admobUnits["banner"].empty());
    for (const std::string& unit : admobUnits["banner"])
        EXPECT_EQ(unit, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_GT(counted, 0);

    // ---- what the player saw: the menu's title, the HUD's coins, the toast
    std::vector<json> texts, toasts;
    for (const json& e : events) {
        if (e["service"] != "ui") continue;
        (e["name"] == "toast" ? toasts : texts).push_back(e);
    }
    const auto shown = [&](const std::string& object, const std::string& text) {
        for (const json& e : texts) {
            if (Param(e, "object") == object && Param(e, "text") == text) return true;
        }
        return false;
    };
    EXPECT_TRUE(shown("Title", "CITY RUN"));
    std::string coins;  // the last the counter said
    for (const json& e : texts) {
        if (Param(e, "object") != "CoinsText") continue;
        EXPECT_EQ(Param(e, "path"), "Enviorment/HUDCanvas/HudGroup/CoinsText");
        EXPECT_GT(e["time"].get<double>(), 10.0);
        coins = Param(e, "text");
    }
    EXPECT_EQ(coins.rfind('$', 0), 0u) << coins;
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(Param(toasts[0], "text"),
              "Rewarded Videos are Not Available. Check your internet connection.");
    EXPECT_GE(toasts[0]["time"].get<double>(), 20.0);

    // ---- on screen at the end: the counter as last told, and the toast
    ASSERT_TRUE(result.report.contains("ui"));
    const json& ui = result.report["ui"];
    bool coinsOnScreen = false;
    for (const json& t : ui["texts"]) {
        if (t["object"] == "CoinsText") coinsOnScreen = t["text"] == coins;
        EXPECT_NE(t["object"], "Title") << "the menu is gone";
    }
    EXPECT_TRUE(coinsOnScreen) << ui.dump();
    EXPECT_EQ(ui["toasts"],
              json::array({"Rewarded Videos are Not Available. Check your internet connection."}));
}

}  // namespace
