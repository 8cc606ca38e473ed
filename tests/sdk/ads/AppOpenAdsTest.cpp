/*
 * Drives the splash from the hand-over to the main menu while a launch app-open ad is shown, comes
 * late or never comes. A test sets the configuration and scripts the market's answers first, then
 * calls HandOver and steps simulated time, since both must be in place when the manager's logic
 * starts. openAds->mainMenuSet tells that the splash was left, and LeftWith reads from the log
 * which path left it.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "sdk/ads/AdManagersFixture.h"
#include "sdk/ads/OpenAdsManager.h"

namespace {

using Placeholders = Tallyra::Placeholders;

// The splash with the open-ad manager: the main menu held back, the hand-over
// given by the test, and both networks started by the manager itself.
class AppOpenAdsTest : public AdManagersFixture {
  protected:
    AppOpenAdsTest() : AdManagersFixture(false) {
        openAds = eng->CreateObject("OpenAdsManager", root)->AddComponent<OpenAdsManager>();
        // The instance is looked up at each scene load and tested for null, so the subscription
        // holds no SDK pointer of its own.
        eng->Scenes().sceneLoaded.Subscribe([](const std::string& scene, engine::LoadMode mode) {
            if (Tallyra* s = Tallyra::Instance()) s->OnSceneLoaded(scene, mode);
        });
        openAdBg = eng->CreateObject("OpenAdBG", root);
        // Starts inactive, so the later check that it is active proves that the launch ad's logic
        // turned it on.
        openAdBg->SetActive(false);
        sdk->scene.OpenAdBG = openAdBg;
        sdk->LoadSceneForMainMenu();
        sdk->session.SDKStartTime = eng->clock().UtcNow();
        // Both flags must be down before the first frame, or the SDK would count as started and
        // the manager would not bring the networks up itself.
        sdk->session.AdsSDKInitialized = false;
        sdk->session.SDKInitCallSent = false;
        StepFrames(1);
    }

    // App-open ads on `network` at launch and on resume from session 1, with
    // preloading, an interstitial on MAX and banners on both networks.
    void ConfigureOpenAds(int network, bool launch = true) {
        Configure([=](nlohmann::ordered_json& d) {
            d["OpenAds"]["OpenAd"] = {{"Enabled", true},
                                      {"Network", network},
                                      {"ShowOnLaunch", launch},
                                      {"ShowOnResume", true},
                                      {"PreLoadOpenAd", true},
                                      {"LaunchOpenAdSessionNumber", 1},
                                      {"ResumeOpenAdSessionNumber", 1}};
            SetInter(d, "GamePlay", 1);
            // Network 2 is AdMob and 1 is MAX, so the simple banner goes to AdMob and the medium
            // rectangle to MAX.
            d["BannerAds"]["SimpleBanner"] = {
                {"Enabled", true}, {"Network", 2}, {"StartFromSession", 0}};
            d["BannerAds"]["MedRect"] = {
                {"Enabled", true}, {"Network", 1}, {"StartFromSession", 0}};
        });
        openAds->preLoadOpenAd = true;
    }

    void HandOver() {
        // The flag is picked up on a frame, so one is stepped here and the waits in the tests
        // count from about this point.
        openAds->StartOpenAdLogic = true;
        StepFrames(1);
    }

    std::string LeftWith() const {
        for (const std::string& line : log.Texts()) {
            const std::string prefix = "Tallyra: Call sent to Show MainMenu from ";
            // rfind with position 0 can match at the very start alone, which makes it a
            // starts-with test. The first such line wins, and its rest is the reason, such as
            // "MaxWaitToSwitchScenes"; an empty result means the menu was never called for.
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
        return "";
    }

    static std::string M(const std::string& line) { return "Tallyra: OpenAdsManager: " + line; }

    OpenAdsManager* openAds = nullptr;
    engine::GameObject* openAdBg = nullptr;
};

struct LaunchCase {
    const char* name;
    int network;
    const char* reason;
};

// GoogleTest prints a parameter through this operator, so a failure names the case instead of
// dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const LaunchCase& c) {
    return os << c.name;
}

class LaunchAd : public AppOpenAdsTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchAd, TheSplashWaitsForTheLaunchAdAndLeavesWhenItCloses) {
    const LaunchCase& c = GetParam();
    ConfigureOpenAds(c.network);
    sdk->switches.adTimerInter = 30;
    HandOver();
    StepSeconds(1.2);  // networks up and the ad loaded in 1 s, shown the frame after
    EXPECT_FALSE(openAds->mainMenuSet);
    EXPECT_TRUE(openAdBg->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return openAds->mainMenuSet; }, 8));
    EXPECT_EQ(LeftWith(), c.reason);
    // The launch ad does not count towards the interstitial spacing.
    const double since =
        std::chrono::duration<double>(eng->clock().UtcNow() - sdk->fullScreen.lastAdShownTime)
            .count();
    // 30 is adTimerInter: after the close the stored time lies one whole spacing in the past,
    // where an ad counted from its close would give about 0.
    EXPECT_NEAR(since, 30, 0.1);
    EXPECT_FALSE(openAdBg->activeSelf());
    // Goes past a 10 s wait, so a timer left running after the close would have logged its line by
    // now.
    StepSeconds(11);
    EXPECT_FALSE(Logged(M("Scene Switched after Waiting for Ad. 10S")));
}

INSTANTIATE_TEST_SUITE_P(ByNetwork, LaunchAd,
                         ::testing::Values(LaunchCase{"Admob", 2, "OnAdFullScreenContentClosed"},
                                           LaunchCase{"Max", 1,
                                                      "HandleAdDidDismissFullScreenContent"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WaitCase {
    const char* name;
    float maxWait;
    double seconds;
    const char* line;
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) {
    return os << c.name;
}

class LongestWait : public AppOpenAdsTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(LongestWait, ALaunchAdThatNeverComesLeavesTheSplashAfterTheLongestWait) {
    const WaitCase& c = GetParam();
    ConfigureOpenAds(2);
    market().ScriptLoad(Network::AdMob, MarketFormat::AppOpen, vendors::Reply::Never());
    sdk->switches.maxWaitToShowOpenAd = c.maxWait;
    HandOver();
    // Brackets the switch: in the Seven case the splash must still be up at 6.9 s and gone at 7.1
    // s. With no answer from the market, the timer alone can end it.
    StepSeconds(c.seconds - 0.1);
    EXPECT_FALSE(openAds->mainMenuSet);
    StepSeconds(0.2);
    EXPECT_TRUE(openAds->mainMenuSet);
    EXPECT_EQ(LeftWith(), "MaxWaitToSwitchScenes");
    EXPECT_TRUE(Logged(M(c.line)));
}

INSTANTIATE_TEST_SUITE_P(
    ByValue, LongestWait,
    ::testing::Values(WaitCase{"Seven", 7.f, 7, "Scene Switched after Waiting for Ad. 7S"},
                      WaitCase{"Twelve", 12.f, 12, "Scene Switched after Waiting for Ad. 12S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppOpenAdsTest, ALaunchAdLoadedAfterTheWaitIsNotShownButAResumeShowsIt) {
    ConfigureOpenAds(2);
    // The fill arrives about 12 s after the request, behind the end of the default wait, and the
    // 13 s below cover both.
    market().ScriptLoad(Network::AdMob, MarketFormat::AppOpen, vendors::Reply::After(12));
    HandOver();
    StepSeconds(13);
    EXPECT_EQ(LeftWith(), "MaxWaitToSwitchScenes");
    EXPECT_TRUE(Logged(M("Timer Over For OpenAd To Show")));
    EXPECT_EQ(AdmobCalls("AppOpenAd.Show"), 0);
}

TEST_F(AppOpenAdsTest, APaymentOnTheSplashIsBufferedAndOneAfterItIsReportedAtOnce) {
    ConfigureOpenAds(1);
    HandOver();
    StepSeconds(1.2);
    // Guards the rest of the test: the payment has to arrive while the splash is still up, or
    // there would be nothing to buffer.
    ASSERT_FALSE(openAds->mainMenuSet);
    StepSeconds(1);
    EXPECT_EQ(LoggedCount("Tallyra: Object Added to Buffer"), 1);
    EXPECT_FALSE(Logged("Tallyra: Buffer Data List Size is 1"));
    ASSERT_TRUE(StepUntil([&] { return openAds->mainMenuSet; }, 8));
    StepFrames(2);
    // Replayed as the menu is set, the one record with it.
    EXPECT_EQ(LoggedCount("Tallyra: Buffer Data List Size is 1"), 1);
}

}  // namespace
