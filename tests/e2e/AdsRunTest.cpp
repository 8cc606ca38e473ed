#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "platform/engine/LogCapture.h"

namespace {

// The default run with the ads in it, the way cityrun runs it: a launch ad,
// the menu's banner, the ad break's interstitials in the city, and returns to
// the app every 20 s for a few minutes of the city, some inside the open-ad
// pause.
class AdsRun : public ::testing::Test {
  protected:
    AdsRun() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = true;
        options.seconds = 900;
        options.events = dir / "events.jsonl";
        options.scenario = dir / "scenario.txt";
        std::ofstream scenario(options.scenario);
        scenario << "at 30 tap PlayButton\n";
        for (int t = 100; t <= 300; t += 20)
            scenario << "at " << t << " focus lost\nat " << t + 2 << " focus gained\n";
        env.out = &out;
        env.err = &err;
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

// Fifteen minutes of the city take far longer than a test may under the
// sanitizers (the city's fixed steps cost about 6 s a simulated second there);
// run it on purpose with --gtest_also_run_disabled_tests --gtest_filter=AdsRun.*
TEST_F(AdsRun, DISABLED_LaunchAdBannerAdBreaksAndResumeAdsAgreeAcrossLogReportAndEvents) {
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

    // ---- the ad break's interstitials, a period apart at least
    std::vector<double> breaks;
    for (const auto& line : lines)
        if (line.text == "Tallyra: Trying to show ad for AdBreak") breaks.push_back(TimeOf(line));
    ASSERT_GE(breaks.size(), 5u);
    for (std::size_t i = 1; i < breaks.size(); ++i) EXPECT_GE(breaks[i] - breaks[i - 1], 90.0);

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
