/*
 * Runs the SDK's start-up on a simulated engine, from the splash through consent and the Firebase
 * start to the main menu, and checks what it logs, saves and calls. A test scripts the vendors'
 * replies and the scene's options, launches, steps frames or seconds, then reads the log, the
 * session fields, the call counts and the active scene. Saved preferences carry over a Relaunch,
 * which is how sessions and play days add up. Tests that need the splash to stay put give consent
 * a reply that never comes and act before the fail-safe, which runs after about five seconds of
 * game time.
 */
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/TallyraSplashFixture.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/device/GooglePlayReviewManager.h"

using vendors::consent::Reply;

namespace {

class TallyraStartupTest : public TallyraSplashFixture {
  protected:
    // Steps until the line is in the log or `limit` seconds have passed, and tells which. The log
    // is searched as it stands, so a line from earlier in the test counts too unless the log was
    // cleared.
    bool Reaches(const std::string& line, double limit = 30) {
        return StepUntil([&] { return Logged(line); }, limit);
    }
    // Takes the checks counted by the Firebase app service as the number of starts, so a start-up
    // that ran twice would read 2.
    int FirebaseStarts() { return eng->Service<vendors::firebase::App>().checkCount(); }
    // The AppsFlyer SDK as its console would count the connector's starts.
    int AppsFlyerStarts() {
        return eng->Service<vendors::appsflyer::AppsFlyer>().CallCount("initSDK");
    }
};

// ---- sessions and play days

TEST_F(TallyraStartupTest, FirstLaunchCountsSessionOneAndSavesTheFirstDayAsIsoLocalTime) {
    Tallyra* sdk = Launch();
    ASSERT_NE(sdk, nullptr);
    StepFrames(1);
    EXPECT_TRUE(Logged(T("User Session No is 1")));
    EXPECT_TRUE(Logged(T("User Play Day is 0")));
    EXPECT_EQ(sdk->session.SDKsessionNumber, 1);
    EXPECT_EQ(sdk->session.UserDayPlayingTheGame, 0);
    // The default of -1 tells a key that was never written apart from a saved count.
    EXPECT_EQ(engine::Prefs::GetInt("SDKsessionNumber", -1), 1);
    // 09:00 UTC seen one hour east: the local wall reading with its offset.
    const std::string saved = engine::Prefs::GetString("FirstSessionDate");
    // The first 19 characters reach down to the seconds and the last six are the offset; the
    // digits in between are left unchecked.
    EXPECT_EQ(saved.substr(0, 19), "2025-03-10T10:00:00");
    EXPECT_EQ(saved.substr(saved.size() - 6), "+01:00");
}

// Days are whole days since the first launch: 36 hours is a day and a half and counts 1, 37 hours
// still counts 1, and 49 hours gives 2. The session number goes up by one at each launch, however
// short the gap.
TEST_F(TallyraStartupTest, SessionsAndPlayDaysCountAcrossLaunches) {
    struct Launch {
        double hoursAfterPrevious;
        int session;
        int day;
    };
    const Launch launches[] = {{0, 1, 0}, {36, 2, 1}, {1, 3, 1}, {12, 4, 2}};
    for (const Launch& l : launches) {
        // The first row uses the engine as the fixture built it, with nothing saved yet; a
        // relaunch there is not wanted.
        if (l.session > 1) Relaunch(l.hoursAfterPrevious);
        log.Clear();
        // Qualified because the local struct Launch hides the fixture's method of the same name.
        Tallyra* sdk = TallyraSplashFixture::Launch();
        StepFrames(1);
        EXPECT_EQ(sdk->session.SDKsessionNumber, l.session) << "launch " << l.session;
        EXPECT_EQ(sdk->session.UserDayPlayingTheGame, l.day) << "launch " << l.session;
        EXPECT_TRUE(Logged(T("User Session No is " + std::to_string(l.session))));
        EXPECT_TRUE(Logged(T("User Play Day is " + std::to_string(l.day))));
    }
}

TEST_F(TallyraStartupTest, ClockShiftedWithinARunCountsOnTheNextLaunch) {
    Launch();
    StepFrames(1);
    // The clock moves while the first run is still going, and Relaunch(0) adds no hours of its
    // own, so the day counted below can only come from this shift.
    eng->clock().ShiftHours(36);
    Relaunch(0);
    Tallyra* sdk = TallyraSplashFixture::Launch();
    StepFrames(1);
    EXPECT_EQ(sdk->session.UserDayPlayingTheGame, 1);
}

TEST_F(TallyraStartupTest, UnusableFirstSessionDatesGiveDayZeroAndAreKept) {
    struct Case {
        const char* name;
        std::string saved;
        int day;
        std::string expectLine;
    };
    const Case cases[] = {
        {"garbage", "not a date", 0,
         T("Exception in Day Calculation : 'not a date' is not a date and time in ISO 8601 form")},
        {"old locale form", "3/10/2025 10:00:00 AM", 0,
         T("Exception in Day Calculation : '3/10/2025 10:00:00 AM' is not a date and time in "
           "ISO 8601 form")},
        // A clock set back before the first session counts back in whole
        // days toward zero: nine and a half days ahead of the launch is day
        // -9, and half a day ahead still day 0.
        {"nine and a half days ahead", "2025-03-19T22:00:00.0000000+01:00", -9,
         T("User Play Day is -9")},
        {"half a day ahead", "2025-03-10T22:00:00.0000000+01:00", 0, T("User Play Day is 0")},
    };
    for (const Case& c : cases) {
        // Clears the session count and date left by the row before, so that the start finds
        // nothing but this row's date.
        engine::Prefs::DeleteAll();
        engine::Prefs::SetString("FirstSessionDate", c.saved);
        Relaunch(0);
        log.Clear();
        Tallyra* sdk = TallyraSplashFixture::Launch();
        StepFrames(1);
        EXPECT_EQ(sdk->session.UserDayPlayingTheGame, c.day) << c.name;
        EXPECT_TRUE(Logged(c.expectLine)) << c.name;
        // A date that is present is left as it is, even when it can't be read; writing a new one
        // would restart the player's day count.
        EXPECT_EQ(engine::Prefs::GetString("FirstSessionDate"), c.saved) << c.name;
    }
}

TEST_F(TallyraStartupTest, CorruptSessionCountStartsAgainWithoutWrapping) {
    // A negative count starts again at 1, the largest int stays where it is because one more would
    // overflow, and 41 counts on to 42 as usual.
    const struct {
        int saved;
        int expected;
    } cases[] = {{-7, 1}, {2147483647, 2147483647}, {41, 42}};
    for (const auto& c : cases) {
        engine::Prefs::SetInt("SDKsessionNumber", c.saved);
        Relaunch(0);
        Tallyra* sdk = TallyraSplashFixture::Launch();
        StepFrames(1);
        EXPECT_EQ(sdk->session.SDKsessionNumber, c.expected) << c.saved;
    }
}

// ---- start values

TEST_F(TallyraStartupTest, StartOverwritesTheLocalSwitchesUntilRemoteConfiguration) {
    Tallyra* sdk = Launch();
    // One frame is enough for the start values to be set, and they are read here before remote
    // configuration puts its own in their place.
    StepFrames(1);
    EXPECT_FALSE(sdk->switches.DoubleBannerAds);
    EXPECT_FALSE(sdk->switches.EnableNoInternetCheck);
    EXPECT_TRUE(sdk->switches.EnableQualityControl);
    EXPECT_EQ(sdk->switches.adTimerInter, 0);
    EXPECT_TRUE(sdk->switches.enableFirebaseLogs);
    EXPECT_EQ(sdk->switches.UserReviewLevelNo, 3);
    EXPECT_FLOAT_EQ(sdk->switches.maxWaitToShowOpenAd, 10.f);
    EXPECT_FALSE(sdk->switches.isTestModeEnabled);
    EXPECT_TRUE(sdk->switches.EnableForceUpdate);
    EXPECT_FALSE(sdk->session.SDKInitCallSent);
    EXPECT_EQ(sdk->session.currentActiveSceneName, "TallyraSplash");
    EXPECT_TRUE(Logged(T("Call sent to Load Main Menu Scene.")));
    EXPECT_TRUE(Logged(T("Start Method Called.")));
}

TEST_F(TallyraStartupTest, MainMenuLoadsHeldBackWhileTheSplashIsShown) {
    Launch();
    // With neither service answering, nothing but the loaded menu itself could end the splash, so
    // staying there shows that its activation is held back.
    eng->Service<vendors::firebase::RemoteConfig>().fetchReply = vendors::firebase::Reply::Never();
    consent().updateReply = Reply::Never();
    // Three seconds stay short of the consent fail-safe, which would move the start-up on.
    StepSeconds(3);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "TallyraSplash");
}

// ---- consent

TEST_F(TallyraStartupTest, ConsentAnswers) {
    struct Case {
        const char* name;
        Reply update;
        bool formRequired;
        Reply form;
        // False means the player's answer rules out ad requests. The start-up has to go on to the
        // menu all the same.
        bool canRequestAdsAfterForm;
        std::vector<std::string> expectLines;
        // True where the information comes too late or not at all. In the row answered after 8 s
        // the fail-safe runs first, and the answer is still logged when it arrives.
        bool expectFailSafe;
    };
    const Case cases[] = {
        {"at once, no form",
         Reply::AtOnce(),
         false,
         Reply::AtOnce(),
         true,
         {T("OnConsentInfoUpdated"), T("LoadAndShowConsentFormIfRequired")},
         false},
        {"at once, form answered",
         Reply::AtOnce(),
         true,
         Reply::After(2),
         true,
         {T("OnConsentInfoUpdated"), T("LoadAndShowConsentFormIfRequired")},
         false},
        {"form answered, ads may not be requested",
         Reply::AtOnce(),
         true,
         Reply::After(1),
         false,
         {T("LoadAndShowConsentFormIfRequired")},
         false},
        {"form fails",
         Reply::AtOnce(),
         true,
         Reply::Failing("form unavailable"),
         true,
         {T("LoadAndShowConsentFormIfRequired"), "form unavailable"},
         false},
        {"information error",
         Reply::Failing("no fill"),
         false,
         Reply::AtOnce(),
         true,
         {T("Error in OnConsentInfoUpdated no fill")},
         false},
        {"never", Reply::Never(), false, Reply::AtOnce(), true, {}, true},
        {"late", Reply::After(8), false, Reply::AtOnce(), true, {T("OnConsentInfoUpdated")}, true},
        {"twice",
         Reply::Twice(),
         true,
         Reply::After(1),
         true,
         {T("LoadAndShowConsentFormIfRequired")},
         false},
    };
    for (const Case& c : cases) {
        Relaunch(0);
        log.Clear();
        // The replies are scripted between Relaunch and Launch, so that this launch's own consent
        // request meets them and not those of the row before.
        consent().updateReply = c.update;
        consent().formRequired = c.formRequired;
        consent().formReply = c.form;
        consent().canRequestAdsAfterForm = c.canRequestAdsAfterForm;
        Launch();
        // Long enough for the fail-safe, remote configuration and the longest
        // wait for a launch app-open ad.
        StepSeconds(20);
        for (const std::string& line : c.expectLines)
            EXPECT_TRUE(Logged(line)) << c.name << ": " << line;
        // Compared both ways: a fail-safe that runs in a row that was answered in time is as wrong
        // as one that is missing.
        EXPECT_EQ(Logged(T("Consent Fail Safe Applied.")), c.expectFailSafe) << c.name;
        // Whatever the answer, Firebase starts exactly once and the splash is left.
        EXPECT_EQ(FirebaseStarts(), 1) << c.name;
        EXPECT_EQ(eng->Scenes().activeSceneName(), "MainMenu") << c.name;
        // Matters most for the doubled answer, which must not bring up the form a second time.
        EXPECT_LE(consent().CallCount("LoadAndShowConsentFormIfRequired"), 1) << c.name;
        // The information request has to come before any other consent call, since the form
        // depends on its answer.
        EXPECT_EQ(consent().calls().front().name, "Update") << c.name;
    }
}

// The player may keep the form open as long as they like: no fail-safe runs
// over it, and nothing starts (no Firebase, no ads, no menu) until it closes.
TEST_F(TallyraStartupTest, AnOpenConsentFormHoldsTheStartUp) {
    consent().formRequired = true;
    consent().formReply = Reply::After(12);
    Launch();
    // Well past the five seconds after which the fail-safe would run, and one second short of the
    // form's answer at 12 s.
    StepSeconds(11);
    EXPECT_TRUE(Logged(T("OnConsentInfoUpdated")));
    EXPECT_FALSE(Logged(T("Consent Fail Safe Applied.")));
    // This line is logged when the form closes, not when it opens, so its absence means that the
    // form is still up.
    EXPECT_FALSE(Logged(T("LoadAndShowConsentFormIfRequired")));
    EXPECT_EQ(FirebaseStarts(), 0);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "TallyraSplash");
    ASSERT_TRUE(Reaches(T("LoadAndShowConsentFormIfRequired"), 2));
    // The closed form leads to the Firebase start by way of a flag read on a frame, so the count
    // is looked at only after two more.
    StepFrames(2);
    EXPECT_EQ(FirebaseStarts(), 1);
    EXPECT_TRUE(StepUntil([&] { return eng->Scenes().activeSceneName() == "MainMenu"; }, 20));
    EXPECT_FALSE(Logged(T("Consent Fail Safe Applied.")));
}

TEST_F(TallyraStartupTest, LateConsentAnswerIsIgnoredAfterTheFailSafe) {
    consent().updateReply = Reply::After(8);
    consent().formRequired = true;
    Launch();
    // Six seconds lie between the fail-safe at five and the answer at eight; the four further down
    // bring the total to ten and let the answer arrive.
    StepSeconds(6);
    EXPECT_TRUE(Logged(T("Consent Fail Safe Applied.")));
    StepSeconds(4);
    EXPECT_TRUE(Logged(T("OnConsentInfoUpdated")));
    // Its form is never shown in this run.
    EXPECT_EQ(consent().CallCount("LoadAndShowConsentFormIfRequired"), 0);
}

TEST_F(TallyraStartupTest, ConsentRequestCarriesTheUnderAgeTag) {
    Relaunch(0);
    // Registers the splash again under its own name, so that isChildDirected is already set when
    // the scene has been built and the consent request reads it. This has to happen before Launch.
    eng->Scenes().RegisterScene("TallyraSplash", [this](engine::Engine& e) {
        BuildSplash(e);
        e.Objects().Find("Tallyra")->GetComponent<Tallyra>()->scene.isChildDirected = true;
    });
    Launch();
    StepFrames(2);
    // Stops the test here if no request was sent, because front() on an empty list is undefined.
    ASSERT_FALSE(consent().calls().empty());
    EXPECT_TRUE(consent().calls().front().tagForUnderAgeOfConsent);
    EXPECT_TRUE(Logged(T("Consent Started.")));
}

TEST_F(TallyraStartupTest, ConsentFailSafeCountsGameTime) {
    consent().updateReply = Reply::Never();
    Launch();
    StepFrames(2);
    // The frozen stretch is four times as long as the fail-safe's wait, so a timer running on real
    // time would show.
    eng->Time().SetTimeScale(0);
    StepSeconds(20);
    EXPECT_FALSE(Logged(T("Consent Fail Safe Applied.")));
    EXPECT_EQ(FirebaseStarts(), 0);
    eng->Time().SetTimeScale(1);
    // Two frames ran before the freeze and 4.9 s follow it, still just under five seconds; the
    // next 0.2 s cross the limit.
    StepSeconds(4.9);
    EXPECT_FALSE(Logged(T("Consent Fail Safe Applied.")));
    StepSeconds(0.2);
    EXPECT_TRUE(Logged(T("Consent Fail Safe Applied.")));
}

TEST_F(TallyraStartupTest, TrackingStatusRaisesTheStartFlagUnless100) {
    const struct {
        int status;
        bool starts;
    } cases[] = {{100, false}, {3, true}, {0, true}};
    for (const auto& c : cases) {
        Relaunch(0);
        log.Clear();
        // With consent silent and the fail-safe seconds away, the tracking status is the only
        // thing that can start Firebase within these few frames.
        consent().updateReply = Reply::Never();
        Tallyra* sdk = Launch();
        StepFrames(2);
        sdk->ATTStatusRecieved(c.status);
        StepFrames(2);
        // Logged for every status in the table, including 100, so this line is no sign that
        // Firebase will start.
        EXPECT_TRUE(Logged(T("ByeBrew Initiated..."))) << c.status;
        EXPECT_EQ(FirebaseStarts(), c.starts ? 1 : 0) << c.status;
    }
}

// ---- the Firebase start and the hand-over

TEST_F(TallyraStartupTest, FirebaseStartsOnceHoweverOftenTheFlagIsRaised) {
    Tallyra* sdk = Launch();
    ASSERT_TRUE(Reaches(T("LoadAndShowConsentFormIfRequired")));
    StepFrames(2);
    // Raises the flag in two ways, three times over, with frames in between so that each round is
    // picked up by itself and not merged with the next.
    for (int i = 0; i < 3; ++i) {
        sdk->StartFirebaseInitializations();
        sdk->ATTStatusRecieved(3);
        StepFrames(2);
    }
    StepSeconds(8);
    EXPECT_EQ(FirebaseStarts(), 1);
    EXPECT_EQ(LoggedCount(T("CanCallStartupScene from Call from Default")), 1);
    // The refusal would be logged if a repeated start got as far as a second hand-over. Its
    // absence shows that the repeats end before that.
    EXPECT_FALSE(
        Logged(T("Cannot Call StartOpenAdLogic because of the check.: Call from Default")));
}

TEST_F(TallyraStartupTest, OfflineLaunchSkipsConsentAndHandsOverAtOnce) {
    // Set before Launch, because the start-up decides early whether to ask for consent at all.
    eng->app().SetReachability(engine::Reachability::None);
    Launch();
    StepFrames(4);
    EXPECT_TRUE(consent().calls().empty());
    EXPECT_TRUE(Logged(T("CanCallStartupScene from Call from Default")));
    // Long enough for both fail-safes to run if either had been left waiting after the hand-over.
    StepSeconds(10);
    EXPECT_FALSE(Logged(T("Consent Fail Safe Applied.")));
    EXPECT_FALSE(Logged(T("Firebase Fail Safe Applied.")));
    EXPECT_EQ(eng->Scenes().activeSceneName(), "MainMenu");
}

TEST_F(TallyraStartupTest, RemoteConfigurationFailSafeHandsOverOnceInGameTime) {
    auto& remote = eng->Service<vendors::firebase::RemoteConfig>();
    // Real seconds: the fetch lands well after the frozen stretch and the fail-safe.
    remote.fetchReply = vendors::firebase::Reply::After(20);
    Launch();
    ASSERT_TRUE(Reaches(T("LoadAndShowConsentFormIfRequired")));
    StepFrames(2);
    ASSERT_EQ(FirebaseStarts(), 1);
    eng->Time().SetTimeScale(0);
    // Only game time stands still here. The fetch goes on in real seconds, so six of its 20 are
    // gone by the end of this step.
    StepSeconds(6);
    EXPECT_FALSE(Logged(T("Firebase Fail Safe Applied.")));
    eng->Time().SetTimeScale(1);
    ASSERT_TRUE(Reaches(T("Firebase Fail Safe Applied."), 6));
    EXPECT_TRUE(Logged(T("CanCallStartupScene from Call from Timer Logic")));
    // Remote configuration finishing afterwards is refused, and only logged.
    ASSERT_TRUE(
        Reaches(T("Cannot Call StartOpenAdLogic because of the check.: Call from Default"), 10));
    // Counted over the whole run, so the late fetch has added no second hand-over.
    EXPECT_EQ(LoggedCount(T("CanCallStartupScene from Call from Timer Logic")), 1);
    EXPECT_FALSE(Logged(T("CanCallStartupScene from Call from Default")));
}

TEST_F(TallyraStartupTest, HandOverInTimeStopsTheFailSafe) {
    Launch();
    ASSERT_TRUE(Reaches(T("CanCallStartupScene from Call from Default")));
    // Outlasts the Firebase fail-safe, which the test before this one sees within six seconds of
    // running time.
    StepSeconds(10);
    EXPECT_FALSE(Logged(T("Firebase Fail Safe Applied.")));
}

// ---- leaving the splash, the connectors and the buffer

TEST_F(TallyraStartupTest, LeavingTheSplashActivatesTheMenuAndSwitchesTheConnectorsOn) {
    Tallyra* sdk = Launch();
    eng->Service<vendors::firebase::RemoteConfig>().fetchReply = vendors::firebase::Reply::Never();
    consent().updateReply = Reply::Never();
    // After one second neither consent nor a fail-safe has moved the start-up on, so the call
    // below is what leaves the splash.
    StepSeconds(1);
    // The argument only names the caller in the log line. The connectors are switched on within
    // this call, before another frame runs.
    sdk->setMainmenuScene("Test");
    EXPECT_TRUE(Logged(T("Call sent to Show MainMenu from Test")));
    EXPECT_TRUE(Logged(
        T("Byte Brew Prefab Setting isEnabled is True and AppsFlyer Prefab Setting isEnabled is "
          "True")));
    EXPECT_TRUE(Logged(T("ByteBrew Enabled")));
    EXPECT_TRUE(Logged(T("AppsFlyer Enabled")));
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 0")));
    // The scene change itself needs frames to take effect, unlike the log lines checked above.
    StepFrames(2);
    EXPECT_EQ(eng->Scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(sdk->session.currentActiveSceneName, "MainMenu");
    // The SDK object outlives the splash; the connector objects read through it below depend on
    // that.
    ASSERT_NE(Tallyra::Instance(), nullptr);
    EXPECT_TRUE(sdk->scene.ByteBrewHelperObj->activeSelf());
    EXPECT_TRUE(sdk->scene.AppsFlyerObj->activeSelf());
    EXPECT_EQ(AppsFlyerStarts(), 1);

    // A second call once the menu is up does nothing more.
    log.Clear();
    sdk->setMainmenuScene("Again");
    EXPECT_FALSE(Logged(T("Call sent to Show MainMenu from Again")));
    EXPECT_FALSE(Logged(T("AppsFlyer Enabled")));
}

// An object the scene left active counts as a connector switched on before:
// it is neither activated nor initialised again.
TEST_F(TallyraStartupTest, ConnectorsWhoseObjectsAreAlreadyActiveAreLeftAlone) {
    // Scene options are read when the splash is built, so they are set before Launch.
    scene.connectorsStartActive = true;
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    sdk->setMainmenuScene("Test");
    EXPECT_FALSE(Logged(T("ByteBrew Enabled")));
    EXPECT_FALSE(Logged(T("AppsFlyer Enabled")));
    // The same notice serves a connector that was already on and one disabled in the scene, so it
    // doesn't tell the two apart.
    EXPECT_TRUE(Logged(T(
        "ByteBrew is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE it.")));
    EXPECT_TRUE(Logged(T(
        "AppsFlyer is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE it.")));
    // Starting the AppsFlyer SDK goes with activating its object; an object that was active from
    // the beginning gets no start from this call.
    EXPECT_EQ(AppsFlyerStarts(), 0);
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 0")));
}

TEST_F(TallyraStartupTest, DisabledConnectorsStayOff) {
    scene.enableByteBrew = false;
    scene.enableAppsflyer = false;
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    sdk->setMainmenuScene("Test");
    EXPECT_TRUE(Logged(T(
        "ByteBrew is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE it.")));
    EXPECT_TRUE(Logged(T(
        "AppsFlyer is Disabled from Tallyra Prefab. If you intend to use it you must ENABLE it.")));
    // The objects' state is what separates this case from connectors that were already active, as
    // both log the notice above.
    EXPECT_FALSE(sdk->scene.ByteBrewHelperObj->activeSelf());
    EXPECT_FALSE(sdk->scene.AppsFlyerObj->activeSelf());
}

TEST_F(TallyraStartupTest, MainMenuAlreadyActiveLeavesTheConnectorsOff) {
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    // The game's own road reached the menu first.
    eng->Scenes().LoadSceneNow("MainMenu");
    log.Clear();
    sdk->setMainmenuScene("Late");
    // The call returns before its first log line, which is why the connectors below stay off as
    // well.
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_FALSE(sdk->scene.ByteBrewHelperObj->activeSelf());
    EXPECT_FALSE(sdk->scene.AppsFlyerObj->activeSelf());
    EXPECT_EQ(AppsFlyerStarts(), 0);
}

// ---- the log switch

TEST_F(TallyraStartupTest, LogSwitchPrintsTheDisabledNoticeOnce) {
    Tallyra* sdk = Launch();
    sdk->switches.EnableLogs = false;
    // Drops the lines of the launch, since the whole log is compared below.
    log.Clear();
    sdk->log("first");
    sdk->log("second");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Tallyra: All Logs are Disabled"});
    sdk->switches.EnableLogs = true;
    sdk->log("back");
    // Switching the logs back on doesn't renew the notice: the second time they are off, nothing
    // is printed, and the log keeps its two lines.
    sdk->switches.EnableLogs = false;
    sdk->log("quiet again");
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"Tallyra: All Logs are Disabled", "Tallyra: back"}));
}

TEST_F(TallyraStartupTest, InstanceIsNoneWithoutAnSdkObjectAndTheFirstOneOtherwise) {
    // Asked before Launch, while there is no SDK object to find.
    EXPECT_EQ(Tallyra::Instance(), nullptr);
    Tallyra* first = Launch();
    ASSERT_NE(first, nullptr);
    // A second SDK object (the splash built again) is neither registered nor
    // allowed to count the session a second time.
    engine::GameObject* other = eng->CreateObject("SecondSdk");
    Tallyra* second = other->AddComponent<Tallyra>();
    // Gives the second object the frames in which a registered one would count its session.
    StepFrames(2);
    EXPECT_EQ(Tallyra::Instance(), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(LoggedCount(T("User Session No is 1")), 1);
    EXPECT_FALSE(Logged(T("User Session No is 2")));
}

}  // namespace

namespace {

// ---- the game's ByteBrew hook

TEST_F(TallyraStartupTest, ByteBrewHookAskedForOnTheSplashIsHandedOverWhenTheConnectorWakes) {
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    int pulls = 0;
    // The connector's object is still switched off: the hook has to wait.
    sdk->setByteFuntionsForGameLogic([&pulls] { ++pulls; });
    EXPECT_TRUE(Logged(T("ByteBerewHelper Instance Was Null. Will Initialize it Later.")));
    // Activating the object wakes the connector, and the waiting hook is handed over within this
    // same call.
    sdk->setMainmenuScene("Test");
    EXPECT_TRUE(Logged(T("ByteBrew Remote is Set.")));
    // ByteBrew initialises, the connector registers for updates, and the
    // first update reaches the game's hook.
    StepSeconds(5);
    // One call in five seconds: the hook follows ByteBrew's updates, not the frames.
    EXPECT_EQ(pulls, 1);
}

// The hook counts as handed over, and says so, even when the object switched
// on carries no connector to take it.
TEST_F(TallyraStartupTest, ByteBrewHookIsMarkedHandedOverWithoutAConnector) {
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    engine::GameObject* empty = eng->CreateObject("EmptyByteBrew");
    // Switched off first, because an object already active would be passed over as a connector
    // that is on.
    empty->SetActive(false);
    sdk->scene.ByteBrewHelperObj = empty;
    int pulls = 0;
    sdk->setByteFuntionsForGameLogic([&pulls] { ++pulls; });
    sdk->setMainmenuScene("Test");
    EXPECT_EQ(LoggedCount(T("ByteBrew Remote is Set.")), 1);
    StepSeconds(5);
    EXPECT_EQ(pulls, 0);
}

TEST_F(TallyraStartupTest, ByteBrewHookWithTheConnectorSwitchedOffIsNeverHandedOver) {
    scene.enableByteBrew = false;
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    int pulls = 0;
    sdk->setByteFuntionsForGameLogic([&pulls] { ++pulls; });
    sdk->setMainmenuScene("Test");
    // As long as in the test where the hook does get called, so a late hand-over would show.
    StepSeconds(5);
    EXPECT_FALSE(Logged(T("ByteBrew Remote is Set.")));
    EXPECT_EQ(pulls, 0);
}

}  // namespace

namespace {

// ---- the review flag

TEST_F(TallyraStartupTest, StoreReviewAskedForOpensOnTheNextFrameOnce) {
    Tallyra* sdk = Launch();
    consent().updateReply = Reply::Never();
    StepFrames(2);
    // A review manager switched off (as until remote configuration says
    // otherwise) refuses the launch it is asked for, once.
    eng->CreateObject("GooglePlayReviewManager")->AddComponent<GooglePlayReviewManager>();
    // The refusal stands in for the dialog: it is logged when the review is launched, so counting
    // it counts the openings.
    const std::string opened = T("Cannot Show inApp Review its Disabled.");
    sdk->openReviewDialogByGoogle();
    // The request only leaves a flag behind; the launch itself waits for the next frame.
    EXPECT_FALSE(Logged(opened));
    StepFrames(1);
    EXPECT_EQ(LoggedCount(opened), 1);
    // A flag that was not cleared after the first launch would log the line again on these frames.
    StepFrames(3);
    EXPECT_EQ(LoggedCount(opened), 1);
}

}  // namespace
