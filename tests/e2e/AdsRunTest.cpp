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
#include "platform/engine/LogCapture.h"

namespace {

// The SDK's ad-break period and interstitial spacing for this run, and the
// ad-break panel's countdown (a scene value), in seconds.
constexpr int kAdBreakPeriod = 2;
constexpr int kAdBreakCountdown = 3;

// The default run with the ads in it, the way cityrun runs it: a launch ad,
// the menu's banner, a return to the app in the menu long after the launch
// ad, and in the city the ad break's interstitials with returns to the app
// between them, inside the open-ad pause. The remote ads configuration
// brings the ad breaks a few seconds apart and the market keeps the
// interstitials short, so five breaks fit in well under a minute of the city.
class AdsRun : public ::testing::Test {
  protected:
    AdsRun() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = true;
        options.seconds = 88;
        options.events = dir / "events.jsonl";

        nlohmann::json remote = Read(content::AssetPath("remote-config.json"));
        nlohmann::json& config = remote["values"]["AdsConfig"]["Configs"]["Config"];
        config["SDKAdBreakTimer"] = kAdBreakPeriod;
        config["SDK_adTimerInter"] = 0;
        options.remoteConfig = dir / "remote-config.json";
        std::ofstream(options.remoteConfig) << remote.dump();

        nlohmann::json market = Read(content::AssetPath("ad-market.json"));
        for (const char* network : {"admob", "max"})
            market[network]["interstitial"]["onScreenSeconds"] = 0.5;
        options.adMarket = dir / "ad-market.json";
        std::ofstream(options.adMarket) << market.dump();

        options.scenario = dir / "scenario.txt";
        std::ofstream scenario(options.scenario);
        // More than 30 s after the launch ad and past its pause: a resume ad.
        scenario << "at 0 tutorial close\n";
        scenario << "at 40 focus lost\nat 41 focus gained\n";
        scenario << "at 50 tap PlayButton\n";
        // Each a few seconds after an ad break's close: inside the pause.
        for (int t = 60; t <= 81; t += 7)
            scenario << "at " << t << " focus lost\nat " << t + 1 << " focus gained\n";
        env.out = &out;
        env.err = &err;
    }

    static nlohmann::json Read(const std::string& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }

    // The log line's text without its time.
    static double TimeOf(const engine::LogLine& line) { return line.realTime; }

    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines)
        if (l == text) ++n;
    return n;
}

TEST_F(AdsRun, LaunchAdBannerAdBreaksAndResumeAdsAgreeAcrossLogReportAndEvents) {
    engine::LogCapture log;
    const app::RunResult result = app::Run(options, env);
    ASSERT_EQ(result.exitCode, 0) << err.str();
    const std::vector<engine::LogLine> lines = log.Lines();
    const std::vector<std::string> texts = log.Texts();

    // ---- the launch ad is on screen before the splash is left
    std::size_t launchShown = texts.size();
    std::size_t left = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (launchShown == texts.size() &&
            texts[i] == "Tallyra: OpenAdsManager: Displayed app open ad with Network QZ")
            launchShown = i;
        if (left == texts.size() &&
            texts[i].rfind("Tallyra: Call sent to Show MainMenu from ", 0) == 0)
            left = i;
    }
    ASSERT_LT(launchShown, texts.size());
    EXPECT_LT(launchShown, left);

    // ---- the menu's banner
    EXPECT_EQ(Count(texts, "Tallyra: Show Banner Called Before Init."), 1);
    EXPECT_GE(Count(texts, "Tallyra: BannerHandleAdLoaded event received Network: QZ"), 1);

    // ---- the ad break's interstitials, a period and a countdown apart at least
    std::vector<double> breaks;
    for (const auto& line : lines)
        if (line.text == "Tallyra: Trying to show ad for AdBreak") breaks.push_back(TimeOf(line));
    ASSERT_GE(breaks.size(), 5u);
    for (std::size_t i = 1; i < breaks.size(); ++i)
        EXPECT_GE(breaks[i] - breaks[i - 1], kAdBreakPeriod + kAdBreakCountdown - 1e-6);

    // ---- returns: none inside the pause shows an app-open ad; some outside it do
    bool paused = false;
    int returnsInPause = 0;
    int resumeAds = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == "Tallyra: Temporary OpenAds Paused Enabled") paused = true;
        if (texts[i] == "Tallyra: Temporary OpenAds Paused Disabled") paused = false;
        if (texts[i] != "Tallyra: The App is No Longer in Bckground") continue;
        // A resume ad is on screen within a few frames of the return (the ad
        // itself takes the app's focus again as it opens).
        bool shown = false;
        for (std::size_t j = i + 1; j < texts.size() && TimeOf(lines[j]) < TimeOf(lines[i]) + 0.5;
             ++j) {
            if (texts[j] == "Tallyra: The App is No Longer in Bckground") break;
            if (texts[j] == "Tallyra: OpenAdsManager: Displayed app open ad with Network QZ")
                shown = true;
        }
        if (paused) {
            ++returnsInPause;
            EXPECT_FALSE(shown) << "a return inside the pause at line " << i;
            EXPECT_EQ(texts[i + 1],
                      "Tallyra: Cannot Show Open Ads because they are Temporarily Disabled.");
        } else if (shown) {
            ++resumeAds;
        }
    }
    EXPECT_GE(returnsInPause, 1);
    EXPECT_GE(resumeAds, 1);

    // ---- the report's ads object, the events file and the log agree
    const nlohmann::json& ads = result.report.at("ads");
    const nlohmann::json& formats = ads.at("formats");
    EXPECT_EQ(formats.at("appopen").at("admob").at("shows").get<int>(),
              Count(texts, "Tallyra: OpenAdsManager: Displayed app open ad with Network QZ"));
    EXPECT_EQ(formats.at("appopen").at("admob").at("shows").get<int>(), 1 + resumeAds);
    EXPECT_EQ(formats.at("interstitial").at("max").at("shows").get<int>(),
              Count(texts, "Tallyra: InterHandleAdOpening event received"));

    std::ifstream in(options.events);
    std::string line;
    int payments = 0;
    int impressionEvents = 0;
    int maxPayments = 0;
    double revenue = 0;
    while (std::getline(in, line)) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["name"] == "ad_impression") ++impressionEvents;
        if (event["name"] != "paid") continue;
        ++payments;
        if (event["service"] == "max") ++maxPayments;
        for (const auto& p : event["params"])
            if (p["name"] == "revenue") revenue += p["value"].get<double>();
    }
    EXPECT_EQ(payments, ads.at("totals").at("impressions").get<int>());
    EXPECT_NEAR(revenue, ads.at("revenue").get<double>(), 1e-6);
    // Firebase was ready all along: every MAX payment sent its impression event.
    EXPECT_EQ(impressionEvents, maxPayments);
    EXPECT_GT(ads.at("lifetimeRevenue").get<double>(), 0);
}

}  // namespace
