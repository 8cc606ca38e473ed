/*
 * Checks how ad payments add up to a lifetime revenue total, how crossing a threshold sends a
 * Firebase event, and how payments made on the splash wait in a buffer. The threshold tests launch
 * the SDK, put small limits into FirebaseManager, make payments, step a frame and read back events
 * and log lines. The buffer tests take another path: records enter through setBufferDataObjs, and
 * setMainmenuScene replays them to AppsFlyer and ByteBrew without moving the total. A derived
 * fixture covers ByteBrew starting later than that replay. Scene flags, consent replies and
 * reachability are set before the launch they are meant to shape.
 */
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Prefs.h"
#include "platform/vendors/appsflyer/AdRevenue.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/market/AdMarket.h"
#include "sdk/TallyraSplashFixture.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/AdData.h"

namespace {

// One threshold event with its two parameters unpacked, so that tests compare plain fields instead
// of searching a parameter list.
struct ThresholdEvent {
    std::string name;
    double value;
    std::string format;
};

// Shared by the total, threshold and splash buffer tests. Tests that need Firebase start through
// LaunchReady; those that must act on the splash, or without Firebase, call Launch directly.
class TallyraRevenueTest : public TallyraSplashFixture {
  protected:
    // Launches and waits until Firebase is ready and its thresholds document
    // is loaded, then puts the thresholds a test wants in its place.
    Tallyra* LaunchReady(double top50, double top40, double top30 = 1, double top20 = 2,
                         double top10 = 3) {
        Tallyra* sdk = Launch();
        // The wait has to come before the assignments below: a thresholds document loaded after
        // them would put its own values in their place.
        EXPECT_TRUE(
            StepUntil([&] { return Logged(T("CanCallStartupScene from Call from Default")); }, 20));
        StepFrames(2);
        FirebaseManager* fm = FirebaseManager::Instance();
        // The limits rise from Top50 to Top10, so the lowest is crossed first. The defaults of 1,
        // 2 and 3 lie above every total reached by the tests that leave them out (0.625 at most),
        // which keeps those three events out of their results.
        fm->LtvDay1Top50 = top50;
        fm->LtvDay1Top40 = top40;
        fm->LtvDay1Top30 = top30;
        fm->LtvDay1Top20 = top20;
        fm->LtvDay1Top10 = top10;
        // Cleared last, so that events sent during the start-up are not counted as results of the
        // test's payments.
        analytics().ClearEvents();
        return sdk;
    }

    vendors::firebase::Analytics& analytics() {
        return eng->Service<vendors::firebase::Analytics>();
    }

    std::vector<ThresholdEvent> ThresholdEvents() {
        std::vector<ThresholdEvent> out;
        for (const auto& e : analytics().events()) {
            // rfind with position 0 matches at the start of the name only, so this is a prefix
            // test that skips other analytics events.
            if (e.name.rfind("AdLTV_OneDay_", 0) != 0) continue;
            // NaN equals nothing, itself included, so an event that lacks its "value" parameter
            // fails the later comparison instead of passing as 0.
            ThresholdEvent t{e.name, std::nan(""), ""};
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // cannot be used in a function that returns a vector.
            EXPECT_EQ(e.parameters.size(), 2u) << e.name;
            for (const auto& p : e.parameters) {
                // std::get throws if the parameter holds another type, so this also checks that
                // the amount is sent as a double and the format below as a string.
                if (p.name == "value") t.value = std::get<double>(p.value);
                if (p.name == "Format") t.format = std::get<std::string>(p.value);
            }
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(TallyraRevenueTest, FirstPaymentCrossesTheLowestThreshold) {
    // The total goes from 0 to 0.002, past 0.001 but short of 0.01, so one event is due.
    Tallyra* sdk = LaunchReady(0.001, 0.01);
    sdk->updateUserLevelLTV(0.002, "Interestitial");
    StepFrames(1);
    const auto events = ThresholdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "AdLTV_OneDay_Top50Percent");
    EXPECT_DOUBLE_EQ(events[0].value, 0.002);
    EXPECT_EQ(events[0].format, "Interestitial");
    EXPECT_DOUBLE_EQ(sdk->lifetimeRevenue(), 0.002);
    // The default of -1 tells a missing key from a saved total. The total is kept as a float in
    // the preferences, hence the float comparison.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("userLevelLTV", -1.f), 0.002f);
    EXPECT_TRUE(Logged(T("*** 0 : 0.002 : 0.002")));
    EXPECT_TRUE(Logged(T("LTV Logged: 0.002: With Event: : AdLTV_OneDay_Top50Percent")));
}

TEST_F(TallyraRevenueTest, OnePaymentCrossingThreeThresholdsSendsThemInOrder) {
    // A single step from 0 to 0.004 passes 0.001, 0.002 and 0.003 and stays below 0.5 and 0.9.
    Tallyra* sdk = LaunchReady(0.001, 0.002, 0.003, 0.5, 0.9);
    sdk->updateUserLevelLTV(0.004, "RewardedVideo");
    StepFrames(1);
    const auto events = ThresholdEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "AdLTV_OneDay_Top50Percent");
    EXPECT_EQ(events[1].name, "AdLTV_OneDay_Top40Percent");
    EXPECT_EQ(events[2].name, "AdLTV_OneDay_Top30Percent");
    for (const auto& e : events) {
        // The events carry the total reached, not the limit crossed, so all three hold the same
        // 0.004.
        EXPECT_DOUBLE_EQ(e.value, 0.004);
        EXPECT_EQ(e.format, "RewardedVideo");
    }
}

TEST_F(TallyraRevenueTest, EndingExactlyOnAThresholdFiresItOnce) {
    // The amounts are binary fractions, so the sums are exact: 0.25 stays below 0.5, the second
    // payment lands on 0.5 and fires, and the third goes on to 0.625. A limit thus counts as
    // crossed when the total was below it and is now at or above it; starting from the limit does
    // not fire it again.
    Tallyra* sdk = LaunchReady(0.5, 0.75);
    sdk->updateUserLevelLTV(0.25, "Banner");
    StepFrames(1);
    sdk->updateUserLevelLTV(0.25, "Banner");
    StepFrames(1);
    sdk->updateUserLevelLTV(0.125, "Banner");
    StepFrames(1);
    const auto events = ThresholdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].value, 0.5);
}

TEST_F(TallyraRevenueTest, TwoPaymentsInOneFrameBothReachTheTotalAndTheThresholds) {
    // AdMob amounts are in millionths, so the payments below are 0.0015 and 0.0025 USD. The first
    // leaves the total under 0.002; the second takes it to 0.004 and crosses both limits, which is
    // why the first event must name the second payment's format.
    Tallyra* sdk = LaunchReady(0.002, 0.0035);
    // Both arrive through the analytics side before the next frame.
    vendors::admob::AdValue first{1500, "USD", vendors::admob::PrecisionType::Precise};
    vendors::admob::AdValue second{2500, "USD", vendors::admob::PrecisionType::Precise};
    FirebaseManager::Instance()->logAdmobData(FirebaseManager::AdStatus::AdPaid,
                                              FirebaseManager::AdFormats::Interestitial,
                                              Tallyra::Placeholders::GamePlay, "A", &first);
    FirebaseManager::Instance()->logAdmobData(FirebaseManager::AdStatus::AdPaid,
                                              FirebaseManager::AdFormats::RewardedVideo,
                                              Tallyra::Placeholders::Reward, "B", &second);
    StepFrames(1);
    // AdMob amounts travel as single precision.
    EXPECT_NEAR(sdk->lifetimeRevenue(), 0.004, 1e-9);
    const auto events = ThresholdEvents();
    ASSERT_EQ(events.size(), 2u);
    // Each threshold is named with the payment that crossed it.
    EXPECT_EQ(events[0].name, "AdLTV_OneDay_Top50Percent");
    EXPECT_EQ(events[0].format, "RewardedVideo");
    EXPECT_EQ(events[1].name, "AdLTV_OneDay_Top40Percent");
    EXPECT_NEAR(events[1].value, 0.004, 1e-9);
    int added = 0;
    // The comparison adds 1 for each line logged when a payment is added. Two such lines show that
    // the payments were handled one by one, not merged or overwritten within the frame.
    for (const std::string& line : log.Texts()) added += line.rfind("Tallyra: *** ", 0) == 0;
    EXPECT_EQ(added, 2);
}

TEST_F(TallyraRevenueTest, TotalContinuesAfterARestartWithoutFiringAgain) {
    Tallyra* sdk = LaunchReady(0.001, 0.01);
    sdk->updateUserLevelLTV(0.002, "Interestitial");
    StepFrames(1);
    ASSERT_EQ(ThresholdEvents().size(), 1u);

    // Relaunch destroys the engine and builds a new one over the same preferences, so the old sdk
    // pointer must not be used until LaunchReady has replaced it.
    Relaunch(24);
    sdk = LaunchReady(0.001, 0.01);
    // Continuing from the saved 0.002, this payment reaches 0.005, between the two limits, and
    // nothing fires. Had the total restarted at 0, the payment would cross 0.001 a second time.
    sdk->updateUserLevelLTV(0.003, "Interestitial");
    StepFrames(1);
    EXPECT_NEAR(sdk->lifetimeRevenue(), 0.005, 1e-7);  // the saved total is single precision
    EXPECT_TRUE(ThresholdEvents().empty());
}

TEST_F(TallyraRevenueTest, CrossingWhileFirebaseIsNotReadyIsLoggedAndLost) {
    // Set before the launch, so that Firebase finds no network when it starts. For the same reason
    // the test uses Launch and not LaunchReady, which waits for Firebase.
    eng->app().SetReachability(engine::Reachability::None);
    Tallyra* sdk = Launch();
    StepFrames(3);
    FirebaseManager::Instance()->LtvDay1Top50 = 0.001;
    sdk->updateUserLevelLTV(0.002, "OpenAd");
    StepFrames(1);
    EXPECT_TRUE(Logged(T("Firebase not Working.")));
    EXPECT_TRUE(ThresholdEvents().empty());
    // The total moves on even though the event could not be sent. It now lies beyond the limit, so
    // a later payment cannot cross that limit again.
    EXPECT_DOUBLE_EQ(sdk->lifetimeRevenue(), 0.002);
}

TEST_F(TallyraRevenueTest, PaymentsThatAreNoAmountNeverMoveTheTotal) {
    Tallyra* sdk = LaunchReady(0.001, 0.01);
    // NaN needs its own case because it compares false with everything and slips through a plain
    // "less than zero" test. Infinity is positive, and if added it would cross all the limits at
    // once.
    for (double garbage : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        sdk->updateUserLevelLTV(garbage, "Banner");
    }
    StepFrames(1);
    EXPECT_DOUBLE_EQ(sdk->lifetimeRevenue(), 0);
    EXPECT_TRUE(log.ContainsSubstring("Ad revenue that is not an amount is ignored"));
    // The warning is logged without the "Tallyra: " prefix that most of the SDK lines checked here
    // carry.
    EXPECT_FALSE(log.ContainsSubstring("Tallyra: Ad revenue"));
    EXPECT_TRUE(ThresholdEvents().empty());
}

TEST_F(TallyraRevenueTest, CorruptSavedTotalStartsFromZero) {
    // Written before the relaunch, so that the new run finds it when it reads its saved total. If
    // -5 were taken over, the payment below would end at -4.998 and cross nothing.
    engine::Prefs::SetFloat("userLevelLTV", -5.f);
    Relaunch(0);
    Tallyra* sdk = LaunchReady(0.001, 0.01);
    sdk->updateUserLevelLTV(0.002, "Banner");
    StepFrames(1);
    EXPECT_DOUBLE_EQ(sdk->lifetimeRevenue(), 0.002);
    EXPECT_EQ(ThresholdEvents().size(), 1u);
}

// ---- the splash buffer

TEST_F(TallyraRevenueTest, BufferedRevenueIsReplayedInOrderWhenTheSplashIsLeft) {
    // The consent update never answers, which lets the test fill the buffer on the splash and then
    // choose the moment of leaving it.
    consent().updateReply = vendors::consent::Reply::Never();
    Tallyra* sdk = Launch();
    StepFrames(2);
    // 40000 millionths, which is 0.04 USD. The payment objects are shared pointers to const, so
    // the same one can be put into several records, as happens below.
    auto admob = std::make_shared<const vendors::admob::AdValue>(
        vendors::admob::AdValue{40000, "USD", vendors::admob::PrecisionType::Precise});
    vendors::max::AdInfo info;
    info.NetworkName = "AppLovin";
    info.AdFormat = "APPOPEN";
    info.Revenue = 0.03;
    auto max = std::make_shared<const vendors::max::AdInfo>(info);
    sdk->setBufferDataObjs(AdData::ForAdmob(FirebaseManager::AdStatus::AdPaid,
                                            FirebaseManager::AdFormats::OpenAd,
                                            Tallyra::Placeholders::Default, "OpenAd", admob));
    sdk->setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                          FirebaseManager::AdFormats::OpenAd,
                                          Tallyra::Placeholders::Revive, "OpenAd", max));
    // Both payment objects: passed over after its status line.
    sdk->setBufferDataObjs(AdData(FirebaseManager::AdStatus::AdPaid,
                                  FirebaseManager::AdFormats::OpenAd, Tallyra::Placeholders::Shop,
                                  "OpenAd", admob, max));
    EXPECT_EQ(LoggedCount(T("Object Added to Buffer")), 3);
    // Buffered, not yet passed on.
    EXPECT_TRUE(eng->Service<vendors::appsflyer::AdRevenue>().reports().empty());

    // Without this, the status lines logged before the replay could be mixed into the list
    // compared below.
    log.Clear();
    // No frame is stepped after this call, so the checks below hold only if the replay runs inside
    // it.
    sdk->setMainmenuScene("Test");

    std::vector<std::string> replay;
    for (const std::string& line : log.Texts()) {
        if (line.rfind("Ad Status: ", 0) == 0 || line.rfind("Tallyra: Buffer", 0) == 0)
            replay.push_back(line);
    }
    EXPECT_EQ(replay, (std::vector<std::string>{
                          "Tallyra: Buffer Data List Size is 3",
                          "Ad Status: AdPaid, Ad Format: OpenAd, Placeholder: Default",
                          "Tallyra: Buffer Entry Admob Done",
                          "Ad Status: AdPaid, Ad Format: OpenAd, Placeholder: Revive",
                          "Tallyra: Buffer Entry Max Done",
                          "Ad Status: AdPaid, Ad Format: OpenAd, Placeholder: Shop",
                      }));
    const auto& reports = eng->Service<vendors::appsflyer::AdRevenue>().reports();
    // Three records give two reports: the one holding both payment objects leaves a status line
    // but sends nothing.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].data.monetizationNetwork, "Admob");
    EXPECT_EQ(reports[1].data.monetizationNetwork, "AppLovin");
    // Buffered payments reach neither Firebase nor the lifetime total.
    EXPECT_DOUBLE_EQ(sdk->lifetimeRevenue(), 0);

    // The replay emptied the buffer: a later record goes on alone.
    log.Clear();
    sdk->setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                          FirebaseManager::AdFormats::OpenAd,
                                          Tallyra::Placeholders::Default, "OpenAd", max));
    // A size of 1 rather than 4 shows that the first three records are gone, and the report count
    // rises from 2 to 3 without resending them.
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 1")));
    EXPECT_EQ(eng->Service<vendors::appsflyer::AdRevenue>().reports().size(), 3u);
}

TEST_F(TallyraRevenueTest, BufferWithAppsFlyerOnlyReportsToAppsFlyer) {
    // BuildSplash copies this flag into the SDK object while the scene loads, so it has to be set
    // before Launch.
    scene.enableByteBrew = false;
    consent().updateReply = vendors::consent::Reply::Never();
    Tallyra* sdk = Launch();
    StepFrames(2);
    vendors::max::AdInfo info;
    info.NetworkName = "AppLovin";
    sdk->setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                          FirebaseManager::AdFormats::OpenAd,
                                          Tallyra::Placeholders::Default, "OpenAd",
                                          std::make_shared<const vendors::max::AdInfo>(info)));
    sdk->setMainmenuScene("Test");
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 1")));
    EXPECT_EQ(eng->Service<vendors::appsflyer::AdRevenue>().reports().size(), 1u);
    // The fixture creates the helper object inactive, and leaving the splash must not wake it when
    // ByteBrew is switched off.
    EXPECT_FALSE(sdk->scene.ByteBrewHelperObj->activeSelf());
}

TEST_F(TallyraRevenueTest, RecordBufferedAfterTheSplashWasLeftIsPassedOnAtOnce) {
    consent().updateReply = vendors::consent::Reply::Never();
    Tallyra* sdk = Launch();
    StepFrames(2);
    // The buffer is still empty here, so the replay that belongs to leaving the splash has already
    // passed when the record below arrives.
    sdk->setMainmenuScene("Test");
    vendors::max::AdInfo info;
    info.NetworkName = "AppLovin";
    sdk->setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                          FirebaseManager::AdFormats::OpenAd,
                                          Tallyra::Placeholders::Default, "OpenAd",
                                          std::make_shared<const vendors::max::AdInfo>(info)));
    // Passed on with the record's own replay, not left for one that never comes.
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 1")));
    EXPECT_EQ(eng->Service<vendors::appsflyer::AdRevenue>().reports().size(), 1u);
}

}  // namespace

namespace {

// ---- the buffer reaching ByteBrew

class TallyraBufferToByteBrewTest : public TallyraRevenueTest {
  protected:
    vendors::bytebrew::ByteBrew& bytebrew() { return eng->Service<vendors::bytebrew::ByteBrew>(); }

    // The placement and sub-placement of every ByteBrew "AdPaid" event so far.
    std::vector<std::string> ByteBrewPayments() {
        std::vector<std::string> out;
        for (const auto& event : bytebrew().CustomEventsNamed("AdPaid")) {
            // A parameter missing from the event leaves its half empty, so it shows up as
            // "/OpenAd" or "Default/" in a failed comparison.
            std::string placement, sub;
            for (const auto& [key, value] : event.params) {
                if (key == "Placeholder") placement = value;
                if (key == "SubPlaceholder") sub = value;
            }
            out.push_back(placement + "/" + sub);
        }
        return out;
    }

    // The two records use different placeholders, Default and Revive, so the order in which they
    // arrive can be read from the ByteBrew events.
    void BufferAdmobThenMax(Tallyra& sdk) {
        sdk.setBufferDataObjs(AdData::ForAdmob(
            FirebaseManager::AdStatus::AdPaid, FirebaseManager::AdFormats::OpenAd,
            Tallyra::Placeholders::Default, "OpenAd",
            std::make_shared<const vendors::admob::AdValue>(
                vendors::admob::AdValue{40000, "USD", vendors::admob::PrecisionType::Precise})));
        vendors::max::AdInfo info;
        info.NetworkName = "AppLovin";
        info.Revenue = 0.03;
        sdk.setBufferDataObjs(AdData::ForMax(FirebaseManager::AdStatus::AdPaid,
                                             FirebaseManager::AdFormats::OpenAd,
                                             Tallyra::Placeholders::Revive, "OpenAd",
                                             std::make_shared<const vendors::max::AdInfo>(info)));
    }
};

TEST_F(TallyraBufferToByteBrewTest, SplashPaymentsReachByteBrewOnceItHasStartedInBufferOrder) {
    consent().updateReply = vendors::consent::Reply::Never();
    Tallyra* sdk = Launch();
    StepFrames(2);
    BufferAdmobThenMax(*sdk);
    // The connector wakes as the splash is left; ByteBrew starts after it.
    sdk->setMainmenuScene("Test");
    EXPECT_TRUE(Logged(T("Buffer Data List Size is 2")));
    // AppsFlyer gets both payments within the call that leaves the splash, while ByteBrew has none
    // yet. The replay must therefore keep them for ByteBrew after the buffer has been passed on.
    EXPECT_EQ(eng->Service<vendors::appsflyer::AdRevenue>().reports().size(), 2u);
    EXPECT_TRUE(ByteBrewPayments().empty());
    StepSeconds(3);
    EXPECT_EQ(ByteBrewPayments(), (std::vector<std::string>{"Default/OpenAd", "Revive/OpenAd"}));
    EXPECT_FALSE(Logged(T("Bytebrew has issues cannot log Event logAdmobData.")));
    // Nothing is sent twice.
    StepSeconds(3);
    EXPECT_EQ(ByteBrewPayments().size(), 2u);
}

TEST_F(TallyraBufferToByteBrewTest, ByteBrewThatIsSlowToStartStillGetsThePaymentsLater) {
    // With this negative delay ByteBrew does not start by itself; it stays down until
    // InitialiseNow is called below.
    bytebrew().initialiseAfterSeconds = -1;
    consent().updateReply = vendors::consent::Reply::Never();
    // Only the payments the test buffers: no launch ad of its own.
    eng->Service<vendors::market::AdMarket>().SetNoFill(vendors::market::Network::AdMob,
                                                        std::nullopt, true);
    Tallyra* sdk = Launch();
    StepFrames(2);
    BufferAdmobThenMax(*sdk);
    sdk->setMainmenuScene("Test");
    // A long wait with ByteBrew still down, to show that the payments are held for it and not
    // dropped after a few seconds.
    StepSeconds(20);
    EXPECT_TRUE(ByteBrewPayments().empty());
    bytebrew().InitialiseNow();
    StepFrames(3);
    EXPECT_EQ(ByteBrewPayments(), (std::vector<std::string>{"Default/OpenAd", "Revive/OpenAd"}));
}

}  // namespace

namespace {

// A ByteBrew that throws while the splash's payments wait for it must neither
// end the app nor lose them.
TEST_F(TallyraBufferToByteBrewTest, AByteBrewThatThrowsWhileTheBufferWaitsKeepsThePayments) {
    consent().updateReply = vendors::consent::Reply::Never();
    // Without a fill the launch ad makes no payment of its own, which would otherwise add an entry
    // to the exact list checked at the end.
    eng->Service<vendors::market::AdMarket>().SetNoFill(vendors::market::Network::AdMob,
                                                        std::nullopt, true);
    Tallyra* sdk = Launch();
    StepFrames(2);
    BufferAdmobThenMax(*sdk);
    // Both asks of the first two frames throw; ByteBrew itself then starts.
    bytebrew().FailNextCalls(2);
    sdk->setMainmenuScene("Test");
    StepSeconds(5);
    // The logged text carries the exception's own message in brackets, which shows that the throw
    // was caught and the wait went on.
    EXPECT_TRUE(
        Logged("ByteBrew could not be asked whether it has started (bytebrew unavailable); "
               "buffered revenue waits"));
    // Comparing the whole list checks three things at once: nothing was lost to the two failed
    // calls, nothing was sent twice, and the buffer order was kept.
    EXPECT_EQ(ByteBrewPayments(), (std::vector<std::string>{"Default/OpenAd", "Revive/OpenAd"}));
}

}  // namespace
