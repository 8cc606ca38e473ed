/*
 * Steps the engine frame by frame to check how the open-ad manager starts MAX and AdMob, passes on
 * the user's consent and leaves the splash for the main menu. A typical test builds a
 * configuration, scripts the networks' replies, raises the manager's start flag and lets game time
 * pass. Results are read from call counters on the vendor services, from the manager's public
 * flags and from the log, where exact wording matters. Configuration and replies have to be set
 * before the flag is raised, because the first frame after it already acts on them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/admob/AdMobNetwork.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/consent/ConsentInformation.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/ads/SdkAdsFixture.h"
#include "support/CaseName.h"

namespace {

// The SDK object with the open-ad manager beside it, the main menu loading
// and held back as the start-up leaves it, and the active scene's name kept
// up to date as the SDK object's own scene hook keeps it.
class OpenAdsManagerTest : public SdkAdsFixture {
  protected:
    OpenAdsManagerTest() {
        manager = eng->CreateObject("OpenAdsManager", root)->AddComponent<OpenAdsManager>();
        // The instance is looked up on each scene load instead of capturing sdk, because one test
        // destroys the SDK object; the lookup then yields null and the hook does nothing. The hook
        // has to be subscribed before any scene change whose name the tests read.
        eng->Scenes().sceneLoaded.Subscribe([](const std::string& scene, engine::LoadMode mode) {
            if (Tallyra* s = Tallyra::Instance()) s->OnSceneLoaded(scene, mode);
        });
        sdk->LoadSceneForMainMenu();
        StartClock();
        StepFrames(1);
    }

    // The SDK's start, from which "SDKStartTime" counts.
    void StartClock() { sdk->session.SDKStartTime = eng->clock().UtcNow(); }

    // Which networks the document names; `launchAd` asks for an app-open ad
    // at launch on `openAdNetwork`.
    nlohmann::ordered_json Config(bool max, bool admob, bool launchAd = false,
                                  int openAdNetwork = -1) {
        // App-open ads go with whichever network is named, AdMob first.
        if (openAdNetwork < 0) openAdNetwork = admob ? 2 : (max ? 1 : 0);
        // Starts with the formats off, so that a network is used only where the lines below name
        // it.
        nlohmann::ordered_json doc = Document(0);
        // MAX goes into Reward and GamePlay, AdMob into Menu. SetFormat replaces the whole entry
        // of a section and format, so sharing one would let the second network overwrite the first
        // when both are asked for.
        if (max) {
            SetFormat(doc, "Reward", "RV", true, 1);
            SetFormat(doc, "GamePlay", "Inter", true, 1);
        }
        if (admob) {
            SetFormat(doc, "Menu", "RV", true, 2);
            SetFormat(doc, "Menu", "Inter", true, 2);
        }
        // With openAdNetwork left out, Config(true, true) gives network 2, Config(true, false)
        // gives 1 and Config(false, false) gives 0. An explicit value wins, so Config(true, true,
        // true, 1) puts the launch ad on MAX. The session number 1 equals the SDKsessionNumber the
        // fixture sets, so the session does not hold a launch ad back.
        doc["OpenAds"]["OpenAd"] = {{"Enabled", launchAd},
                                    {"Network", openAdNetwork},
                                    {"DoubleAds", false},
                                    {"ShowOnLaunch", launchAd},
                                    {"LaunchOpenAdSessionNumber", 1}};
        return doc;
    }

    // Raises the flag and steps a single frame, in which the manager picks it up. Checks made
    // straight after this call therefore see only what that one frame did, such as the call that
    // starts MAX.
    void HandOver() {
        manager->StartOpenAdLogic = true;
        StepFrames(1);
    }

    // Counts requests to show the main menu by the start of the log line. The calling place after
    // "from " is left out of the match, so requests from different places add up and a second
    // leave shows whatever caused it.
    int Leaves() const {
        int n = 0;
        for (const std::string& line : log.Texts()) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test.
            if (line.rfind("Tallyra: Call sent to Show MainMenu from ", 0) == 0) ++n;
        }
        return n;
    }

    vendors::max::MaxSdk& max() { return eng->Service<vendors::max::MaxSdk>(); }
    vendors::admob::MobileAds& admob() { return eng->Service<vendors::admob::MobileAds>(); }

    // Gives one entry per "SDKStartTime" event with an integer "Seconds" parameter. Tests that
    // read it make Firebase ready first, which also clears earlier events.
    std::vector<std::int64_t> StartTimeSeconds() {
        std::vector<std::int64_t> seconds;
        for (const auto& event : analytics().EventsNamed("SDKStartTime")) {
            for (const auto& p : event.parameters) {
                if (p.name != "Seconds") continue;
                // get_if returns null when the value holds another type, so a time sent as text or
                // floating point is left out and shows up as a wrong size.
                if (auto* n = std::get_if<std::int64_t>(&p.value)) seconds.push_back(*n);
            }
        }
        return seconds;
    }

    static std::string M(const std::string& line) { return "Tallyra: OpenAdsManager: " + line; }

    OpenAdsManager* manager = nullptr;
};

// ---- which networks start

struct NetworkCase {
    // The used flags say what the configuration names, the initialised flags what must come of it.
    // They differ when MAX never answers.
    const char* name;
    bool maxUsed;
    bool admobUsed;
    vendors::max::Reply maxReply;
    bool maxInitialised;
    bool admobInitialised;
    // The load lines expected exactly once; those of the four known lines not listed here must not
    // appear at all.
    std::vector<std::string> firstLoads;
};

// GoogleTest prints the parameter through this operator, so a failure shows the case's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const NetworkCase& c) {
    return os << c.name;
}

class OpenAdsManagerNetworks : public OpenAdsManagerTest,
                               public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(OpenAdsManagerNetworks, StartsTheNetworksTheConfigurationUses) {
    const NetworkCase& c = GetParam();
    UseAdsConfig(Config(c.maxUsed, c.admobUsed));
    // Has to be set before the hand-over, whose frame already sends the initialisation call.
    max().initReply = c.maxReply;
    HandOver();
    StepSeconds(1);

    // Judged by maxUsed, not maxInitialised: a MAX that never answers has still been called once.
    EXPECT_EQ(max().CallCount("InitializeSdk"), c.maxUsed ? 1 : 0);
    EXPECT_EQ(manager->MaxSDKInitted, c.maxInitialised);
    // Judged by admobInitialised, not admobUsed: while MAX is in use and has not reported, AdMob
    // must not even be called.
    EXPECT_EQ(admob().CallCount("Initialize"), c.admobInitialised ? 1 : 0);
    EXPECT_EQ(manager->AdmobSDKInitted, c.admobInitialised);
    if (c.admobInitialised) {
        EXPECT_TRUE(admob().raiseAdEventsOnMainThread());
    }
    EXPECT_EQ(Logged(M("There is No Ad Enabled for Max therefore not initializing Max SDK.")),
              !c.maxUsed);
    for (const char* line : {"Call sent to load Max Inter", "Call sent to load Max RV",
                             "Call sent to load Admob Inter", "Call sent to load Admob RV"}) {
        // The elements are std::string, so find compares text and not the addresses of the
        // literals.
        const bool expected =
            std::find(c.firstLoads.begin(), c.firstLoads.end(), line) != c.firstLoads.end();
        EXPECT_EQ(LoggedCount(M(line)), expected ? 1 : 0) << line;
    }
    // Whatever starts, the splash is left once (the launch ad is not wanted here).
    EXPECT_EQ(Leaves(), 1);
}

// BothMaxNeverAnswers is the case to keep in mind: both networks are configured, yet neither ends
// up initialised and nothing is loaded, while the splash is still left once. The names become part
// of the test names, so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ByConfiguration, OpenAdsManagerNetworks,
    ::testing::Values(
        NetworkCase{"MaxOnly",
                    true,
                    false,
                    vendors::max::Reply::AtOnce(),
                    true,
                    false,
                    {"Call sent to load Max Inter", "Call sent to load Max RV"}},
        NetworkCase{"AdmobOnly",
                    false,
                    true,
                    vendors::max::Reply::AtOnce(),
                    false,
                    true,
                    {"Call sent to load Admob Inter", "Call sent to load Admob RV"}},
        NetworkCase{"BothAdmobAfterMax",
                    true,
                    true,
                    vendors::max::Reply::AtOnce(),
                    true,
                    true,
                    {"Call sent to load Max Inter", "Call sent to load Max RV",
                     "Call sent to load Admob Inter", "Call sent to load Admob RV"}},
        NetworkCase{
            "BothMaxNeverAnswers", true, true, vendors::max::Reply::Never(), false, false, {}},
        NetworkCase{"None", false, false, vendors::max::Reply::AtOnce(), false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAdsManagerTest, AdmobStartsOnlyAfterMaxHasReported) {
    UseAdsConfig(Config(true, true));
    // MAX answers after 2 seconds. The first check falls at about 1.5 seconds, before the answer,
    // and the second at about 2.5 seconds, after it.
    max().initReply = vendors::max::Reply::After(2);
    HandOver();
    StepSeconds(1.5);
    EXPECT_EQ(admob().CallCount("Initialize"), 0);
    StepSeconds(1);
    EXPECT_TRUE(manager->MaxSDKInitted);
    EXPECT_EQ(admob().CallCount("Initialize"), 1);
    EXPECT_TRUE(Logged(M("Max SDK Initted.")));
}

TEST_F(OpenAdsManagerTest, MaxAnsweringTwiceStartsAdmobOnce) {
    UseAdsConfig(Config(true, true));
    // The second answer must be logged as ignored; acting on it would start AdMob and ask for the
    // first loads again.
    max().initReply = vendors::max::Reply::Twice();
    HandOver();
    StepSeconds(1);
    EXPECT_EQ(admob().CallCount("Initialize"), 1);
    EXPECT_EQ(LoggedCount(M("Max SDK Initted.")), 1);
    EXPECT_TRUE(Logged(M("Max SDK Initialized Again. Ignored.")));
    EXPECT_EQ(LoggedCount(M("Call sent to load Max RV")), 1);
}

TEST_F(OpenAdsManagerTest, AdmobAnsweringTwiceLoadsOnce) {
    UseAdsConfig(Config(false, true));
    admob().initReply = vendors::admob::Reply::Twice();
    HandOver();
    StepSeconds(1);
    EXPECT_TRUE(Logged(M("Admob SDK Initialized Again. Ignored.")));
    EXPECT_EQ(LoggedCount(M("Call sent to load Admob RV")), 1);
}

TEST_F(OpenAdsManagerTest, FirstLoadsAreAskedForOncePerNetwork) {
    UseAdsConfig(Config(true, true));
    HandOver();
    StepSeconds(1);
    // The first loads were already asked for during the second stepped above, so these three calls
    // must add nothing and each count stays at 1.
    manager->loadIntersAndRVs();
    manager->loadIntersAndRVs();
    manager->loadIntersAndRVs();
    for (const char* line : {"Call sent to load Max Inter", "Call sent to load Max RV",
                             "Call sent to load Admob Inter", "Call sent to load Admob RV"}) {
        EXPECT_EQ(LoggedCount(M(line)), 1) << line;
    }
}

TEST_F(OpenAdsManagerTest, AdmobRewardedInterstitialsAreSwitchedOnAndLoaded) {
    engine::GameObject* rvInter = eng->CreateObject("RVInter", root);
    // Handed over inactive, so that finding it active after the hand-over proves the manager
    // switched it on.
    rvInter->SetActive(false);
    sdk->scene.RVInterObj = rvInter;
    nlohmann::ordered_json doc = Config(false, true);
    SetFormat(doc, "RVInters", "RVInter", true, 2);
    UseAdsConfig(doc);
    HandOver();
    EXPECT_TRUE(rvInter->activeSelf());
    StepSeconds(1);
    EXPECT_EQ(LoggedCount(M("Call sent to load Admob RV Inter")), 1);
}

// ---- what MAX is told

struct ConsentCase {
    // userAccepts matters only when answered is true, because otherwise the form is not run. The
    // last field is the consent value MAX must receive.
    const char* name;
    bool formRequired;
    bool userAccepts;
    bool answered;
    bool told;
};

std::ostream& operator<<(std::ostream& os, const ConsentCase& c) {
    return os << c.name;
}

class OpenAdsManagerConsent : public OpenAdsManagerTest,
                              public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(OpenAdsManagerConsent, MaxIsToldTheConsentTheUserGave) {
    const ConsentCase& c = GetParam();
    auto& consent = eng->Service<vendors::consent::ConsentInformation>();
    consent.formRequired = c.formRequired;
    consent.userAccepts = c.userAccepts;
    if (c.answered) {
        // The consent state has to be updated before the form can be loaded, and the frames in
        // between let the update's answer arrive.
        consent.Update({}, {});
        StepFrames(2);
        consent.LoadAndShowConsentFormIfRequired({});
        StepFrames(2);
    }
    UseAdsConfig(Config(true, false));
    HandOver();
    ASSERT_EQ(max().CallCount("SetHasUserConsent"), 1);
    // Checked apart from the value, so that a refusal passed to MAX is not confused with nothing
    // having been passed.
    EXPECT_TRUE(max().consentTold());
    EXPECT_EQ(max().hasUserConsent(), c.told);
}

// NeverAnswered has a user who would accept, yet expects false: a required form without an answer
// counts as no consent, and MAX is still told so.
INSTANTIATE_TEST_SUITE_P(ByAnswer, OpenAdsManagerConsent,
                         ::testing::Values(ConsentCase{"NotRequired", false, true, true, true},
                                           ConsentCase{"Accepted", true, true, true, true},
                                           ConsentCase{"Declined", true, false, true, false},
                                           ConsentCase{"NeverAnswered", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAdsManagerTest, MaxStartsEvenWhenItsUserIdCannotBeSet) {
    // The text given here comes back at the end of the logged exception line. The failure must
    // stay inside the manager, since MAX has to start regardless.
    max().userIdFailure = "user id rejected";
    UseAdsConfig(Config(true, false));
    HandOver();
    EXPECT_TRUE(Logged(M("Exception while setting MAX User ID user id rejected")));
    EXPECT_EQ(max().CallCount("InitializeSdk"), 1);
    StepSeconds(1);
    EXPECT_TRUE(manager->MaxSDKInitted);
}

TEST_F(OpenAdsManagerTest, MaxUserIdIsTheAppsFlyerId) {
    UseAdsConfig(Config(true, false));
    HandOver();
    const std::string id = eng->Service<vendors::appsflyer::AppsFlyer>().getAppsFlyerId();
    // Without this check, two empty ids would compare equal and the test would prove nothing.
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(max().userId(), id);
}

TEST_F(OpenAdsManagerTest, TestModeOpensTheMediationDebugger) {
    sdk->switches.isTestModeEnabled = true;
    UseAdsConfig(Config(true, false));
    HandOver();
    StepSeconds(1);
    EXPECT_EQ(max().mediationDebuggerShown(), 1);
    EXPECT_EQ(max().CallCount("SetCreativeDebuggerEnabled"), 0);
}

TEST_F(OpenAdsManagerTest, OutsideTestModeTheCreativeDebuggerIsSwitchedOff) {
    UseAdsConfig(Config(true, false));
    HandOver();
    StepSeconds(1);
    EXPECT_EQ(max().mediationDebuggerShown(), 0);
    EXPECT_FALSE(max().creativeDebuggerEnabled());
    // The app-open events are listened to from MAX's initialisation on.
    EXPECT_EQ(max().AppOpen.handlerCount(), 7u);
}

// ---- leaving the splash

TEST_F(OpenAdsManagerTest, OnlineWithoutLaunchAdLeavesInTheFrameOfTheHandOver) {
    // Needed for the start time check at the end, which reads a recorded analytics event.
    MakeFirebaseReady();
    UseAdsConfig(Config(true, false));
    HandOver();
    EXPECT_TRUE(Logged(M("StartOpenAdLogic Started.")));
    EXPECT_TRUE(manager->mainMenuSet);
    EXPECT_TRUE(Logged(T("Call sent to Show MainMenu from Default")));

    // Longer than the default wait for a launch ad, so a timer still running after the early leave
    // would show up as a second leave.
    StepSeconds(15);
    EXPECT_EQ(Leaves(), 1);
    EXPECT_FALSE(log.ContainsSubstring("Scene Switched after Waiting for Ad."));
    EXPECT_EQ(eng->Scenes().activeSceneName(), "MainMenu");
    // The network that carries app-open ads reported and sent the start time.
    EXPECT_EQ(StartTimeSeconds().size(), 1u);
}

TEST_F(OpenAdsManagerTest, OfflineLeavesAtOnceAndStillStartsMax) {
    UseAdsConfig(Config(true, false));
    GoOffline();
    HandOver();
    EXPECT_TRUE(Logged(M("Fail Safe for OpenAds No Internet.")));
    EXPECT_TRUE(Logged(T("Call sent to Show MainMenu from FailSafeOpenAds")));
    EXPECT_EQ(max().CallCount("InitializeSdk"), 1);
    // Long enough for the launch wait to run out as well, which must not cause a second leave.
    StepSeconds(12);
    EXPECT_EQ(Leaves(), 1);
}

struct MaxWaitCase {
    // The manager writes this number into the expected line without trailing zeros: 10 gives "10S"
    // and 4.5 gives "4.5S".
    float seconds;
    const char* line;
};

class OpenAdsManagerMaxWait : public OpenAdsManagerTest,
                              public ::testing::WithParamInterface<MaxWaitCase> {};

TEST_P(OpenAdsManagerMaxWait, LaunchAdThatNeverArrivesLeavesAfterTheLongestWait) {
    const MaxWaitCase& c = GetParam();
    MakeFirebaseReady();
    UseAdsConfig(Config(false, true, true));
    sdk->switches.maxWaitToShowOpenAd = c.seconds;
    // The launch ad never comes.
    eng->Service<vendors::market::AdMarket>().ScriptLoad(
        vendors::market::Network::AdMob, vendors::market::Format::AppOpen, vendors::Reply::Never());
    // Making Firebase ready stepped several seconds, so the start time is reset here; otherwise
    // they would count in the reported seconds.
    StartClock();
    const double start = eng->Time().gameTime();
    HandOver();
    EXPECT_FALSE(manager->mainMenuSet);

    // The two extra seconds only bound the search; the exact moment is checked next. For a wait of
    // 4.5 it is 4.5 + 2/60, about 4.533 seconds after start.
    ASSERT_TRUE(StepUntil([&] { return manager->mainMenuSet; }, c.seconds + 2));
    // The wait starts in the frame of the hand-over; the leave is the frame after it ends.
    EXPECT_NEAR(eng->Time().gameTime() - start, c.seconds + 2.0 / 60, 1e-3);
    EXPECT_TRUE(Logged(M(c.line))) << c.line;
    EXPECT_TRUE(Logged(T("Call sent to Show MainMenu from MaxWaitToSwitchScenes")));
    EXPECT_TRUE(manager->TimerOverForOpenAdToShow);

    StepSeconds(12);
    EXPECT_EQ(Leaves(), 1);
    const auto seconds = StartTimeSeconds();
    ASSERT_EQ(seconds.size(), 1u);
    // The start time goes out one frame before the leave and is cut to whole seconds: 4.5 + 1/60
    // is about 4.517 and gives 4, while 10 + 1/60 gives 10.
    EXPECT_EQ(seconds[0], static_cast<std::int64_t>(c.seconds + 1.0 / 60));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, OpenAdsManagerMaxWait,
    ::testing::Values(MaxWaitCase{10, "Scene Switched after Waiting for Ad. 10S"},
                      MaxWaitCase{4.5f, "Scene Switched after Waiting for Ad. 4.5S"}),
    [](const auto& info) {
        // The text holds spaces and, for 4.5, a dot, which GoogleTest does not accept in a test
        // name, hence the conversion.
        return CaseName("after " + ::testing::PrintToString(info.param.seconds) + " s");
    });

TEST_F(OpenAdsManagerTest, MaxWaitCountsGameTime) {
    UseAdsConfig(Config(false, true, true));
    eng->Service<vendors::market::AdMarket>().ScriptLoad(
        vendors::market::Network::AdMob, vendors::market::Format::AppOpen, vendors::Reply::Never());
    HandOver();
    // At time scale 0 the 20 stepped seconds add no game time, so the wait makes no progress.
    // After the scale returns to 1, 10.1 seconds are enough to end it.
    eng->Time().SetTimeScale(0);
    StepSeconds(20);
    EXPECT_FALSE(manager->mainMenuSet);
    eng->Time().SetTimeScale(1);
    StepSeconds(10.1);
    EXPECT_TRUE(manager->mainMenuSet);
}

TEST_F(OpenAdsManagerTest, LaunchAdWantedAsksForTheLaunchLoadOnTheNetworkThatCarriesIt) {
    // Both networks are in use and AdMob would be the default carrier, so the explicit 1 shows
    // that the load follows the configured network.
    UseAdsConfig(Config(true, true, true, 1));
    HandOver();
    StepSeconds(1);
    EXPECT_EQ(LoggedCount(M("Max OpenAd Logic Started.")), 1);
    EXPECT_EQ(max().CallCount("LoadAppOpenAd"), 1);
    EXPECT_EQ(eng->Service<vendors::admob::AdMobNetwork>().CallCount("AppOpenAd.Load"), 0);
}

TEST_F(OpenAdsManagerTest, StartTimeIsSentOnceEvenWhenBothNetworksReportAndTheWaitRunsOut) {
    MakeFirebaseReady();
    // MAX carries app-open ads, AdMob reports too; the launch rule is off.
    UseAdsConfig(Config(true, true, false, 1));
    StartClock();
    // The hand-over's own frame brings the time to about 3.02 seconds, which is cut to the 3
    // expected in both the event and the log.
    StepSeconds(3);
    HandOver();
    StepSeconds(12);
    const auto seconds = StartTimeSeconds();
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0], 3);
    EXPECT_EQ(Leaves(), 1);
    EXPECT_TRUE(Logged(M("SDK Start Time is 3")));
}

TEST_F(OpenAdsManagerTest, ManyLeaveRequestsLeaveOnce) {
    UseAdsConfig(Config(false, false));
    HandOver();
    // The hand-over has already left the splash, so this imitates a late request from elsewhere.
    // It must be dropped without its calling place reaching the log.
    manager->shouldSetMainMenu = true;
    manager->menuCallingPlace = "Again";
    StepFrames(3);
    EXPECT_EQ(Leaves(), 1);
    EXPECT_FALSE(log.ContainsSubstring("from Again"));
}

TEST_F(OpenAdsManagerTest, SecondManagerRemovesItsOwnObject) {
    engine::GameObject* copy = eng->CreateObject("OpenAdsManagerCopy");
    // The manager created by the fixture already holds the instance. The newcomer has to remove
    // its whole game object, not just its component, and leave that instance in place.
    copy->AddComponent<OpenAdsManager>();
    StepFrames(1);
    EXPECT_EQ(eng->Objects().Find("OpenAdsManagerCopy"), nullptr);
    EXPECT_EQ(OpenAdsManager::Instance(), manager);
}

TEST_F(OpenAdsManagerTest, WithoutTheSdkObjectNothingIsLogged) {
    // From here on root and sdk point to destroyed objects and must not be used in this test.
    eng->Objects().Destroy(root);
    StepFrames(1);
    ASSERT_EQ(Tallyra::Instance(), nullptr);
    OpenAdsManager* lone = eng->CreateObject("Lone")->AddComponent<OpenAdsManager>();
    // Drops the lines logged during set-up, which would otherwise satisfy the substring searched
    // for below.
    log.Clear();
    lone->log("anything");
    lone->StartOpenAdLogic = true;
    StepFrames(2);
    EXPECT_FALSE(log.ContainsSubstring("OpenAdsManager: "));
}

}  // namespace
