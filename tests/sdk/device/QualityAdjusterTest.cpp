/*
 * Drives a QualityAdjuster on a simulated phone and clock and checks the level it picks, the
 * device settings it writes and what it tells the log, analytics and subscribers. Free memory
 * decides the first level, one frame after the start. Later choices need EnableQualityAdjuster and
 * come from the 30 s check, the 70 s battery check or the first low-memory notice; they lower the
 * level or leave it. A typical test sets the readings, starts the adjuster, switches it on,
 * changes a reading and steps time. Log lines show which checks ran, so their exact spelling
 * matters.
 */
#include "sdk/device/QualityAdjuster.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Text.h"
#include "platform/media/AudioListener.h"
#include "platform/vendors/android/JavaBridge.h"
#include "platform/vendors/firebase/Analytics.h"
#include "sdk/analytics/FirebaseManager.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

using Level = QualityAdjuster::DeviceQualityLevel;
using vendors::android::JavaBridge;

namespace {

constexpr long long kMB = 1024LL * 1024LL;

// Shared helpers for the groups below. Several expected figures rest on the simulated device
// having a 1080x2340 screen and running at 60 frames per second until MeasureFrameRate changes it.
class QualityAdjusterTest : public EngineTest {
  protected:
    engine::Device& device() { return eng->device(); }
    JavaBridge& bridge() { return eng->Service<JavaBridge>(); }
    vendors::firebase::Analytics& analytics() {
        return eng->Service<vendors::firebase::Analytics>();
    }

    // The adjuster makes its first choice when it starts, on the next frame.
    QualityAdjuster* StartWith(int availableMB) {
        device().availableMemoryMB = availableMB;
        QualityAdjuster* adjuster = Spawn();
        StepFrames(1);
        return adjuster;
    }
    // Adds the adjuster without stepping, so a test can still subscribe or change a reading before
    // the first choice is made.
    QualityAdjuster* Spawn() {
        return eng->CreateObject("QualityAdjuster")->AddComponent<QualityAdjuster>();
    }
    // The switch sits on the shared FirebaseManager and not on the adjuster, so it can be set
    // before an adjuster exists.
    void SwitchOn(bool on = true) { FirebaseManager::Instance()->EnableQualityAdjuster = on; }
    // Sets the length of a frame: 20 fps makes each one 0.05 s. The rate stays until it is set
    // again.
    void MeasureFrameRate(double fps) { eng->Time().SetSimulatedFrameTime(1.0 / fps); }
    // Past the next 30 s check, counted from the current game time.
    void StepPastPeriodicCheck() { StepSeconds(30.1); }

    // Initialising takes some time, so this steps until Firebase reports ready, for 5 s at most.
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper,
    // not the calling test.
    void MakeFirebaseReady() {
        FirebaseManager* firebase = FirebaseManager::Instance();
        firebase->InitializeFirebase();
        ASSERT_TRUE(StepUntil([firebase] { return firebase->isFirebaseOkToUse(); }, 5.0));
    }

    // Keeps only names containing "Quality", in the order sent, so events from other sources do
    // not disturb the comparisons.
    std::vector<std::string> QualityEvents() const {
        std::vector<std::string> names;
        for (const auto& e : eng->Service<vendors::firebase::Analytics>().events()) {
            if (e.name.find("Quality") != std::string::npos) names.push_back(e.name);
        }
        return names;
    }

    // Adds the prefix the adjuster puts on most of its lines. Some go out without it, such as the
    // low-memory warning and the failed temperature reading, and are matched as bare text.
    static std::string Line(const std::string& text) {
        return "Tallyra: Quality Adjuster:: " + text;
    }

    // Game times at which a log line was written.
    std::vector<double> TimesOf(const std::string& text) const {
        std::vector<double> times;
        for (const auto& l : log.Lines()) {
            if (l.text == text) times.push_back(l.realTime);
        }
        return times;
    }
};

// ---- the first choice and the level settings

struct StartCase {
    // One reading of free memory with the level it must give and the log line of that level,
    // written without the prefix that Line() adds.
    int availableMB;
    Level level;
    const char* line;
};
std::ostream& operator<<(std::ostream& os, const StartCase& c) {
    return os << c.availableMB << " MB";
}

class QualityAdjusterStartTest : public QualityAdjusterTest,
                                 public ::testing::WithParamInterface<StartCase> {};

TEST_P(QualityAdjusterStartTest, FreeMemoryAtStartChoosesTheLevel) {
    const StartCase& c = GetParam();
    QualityAdjuster* adjuster = StartWith(c.availableMB);
    EXPECT_EQ(adjuster->getDeviceQuality(), c.level);
    EXPECT_TRUE(Logged(Line(c.line))) << c.line;
}

// The rows stand on both sides of each limit: below 500 MB is Poor, then Low up to 999, Medium up
// to 1999, High up to 2999 and UltraHigh from 3000. A limit belongs to the higher level, so 499
// gives Poor and 500 gives Low.
INSTANTIATE_TEST_SUITE_P(
    MemoryBoundaries, QualityAdjusterStartTest,
    ::testing::Values(
        StartCase{499, Level::Poor,
                  "Applying poor-quality settings due to low memory 499 or FPS drop 31."},
        StartCase{500, Level::Low,
                  "Applying low-quality settings due to low memory 500 or FPS drop 31."},
        StartCase{999, Level::Low,
                  "Applying low-quality settings due to low memory 999 or FPS drop 31."},
        StartCase{1000, Level::Medium, "Applying medium-quality settings."},
        StartCase{1999, Level::Medium, "Applying medium-quality settings."},
        StartCase{2000, Level::High, "Applying high-quality settings."},
        StartCase{2999, Level::High, "Applying high-quality settings."},
        StartCase{3000, Level::UltraHigh, "Applying ultra-quality settings."}),
    PrintedCaseName());

// Free memory picks the level and the other fields are the settings expected for it. The rows
// below are filled in by position, so the order of these fields has to match them.
struct SettingsCase {
    int availableMB;
    float shadowDistance;
    int textureMipmapLimit;
    int anisotropic;
    int antiAliasing;
    int vSyncCount;
    int targetFrameRate;
};
std::ostream& operator<<(std::ostream& os, const SettingsCase& c) {
    return os << c.availableMB << " MB";
}

class QualityAdjusterSettingsTest : public QualityAdjusterTest,
                                    public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(QualityAdjusterSettingsTest, EachLevelAppliesItsRow) {
    const SettingsCase& c = GetParam();
    StartWith(c.availableMB);
    const auto& q = device().quality;
    // Exact comparison is fine for these floats, since 0, 2, 5, 20 and 30 have exact binary
    // values.
    EXPECT_EQ(q.shadowDistance, c.shadowDistance);
    EXPECT_EQ(q.globalTextureMipmapLimit, c.textureMipmapLimit);
    EXPECT_EQ(q.anisotropicFiltering, c.anisotropic);
    EXPECT_EQ(q.antiAliasing, c.antiAliasing);
    EXPECT_EQ(q.vSyncCount, c.vSyncCount);
    EXPECT_EQ(eng->app().targetFrameRate(), c.targetFrameRate);
}

// The memory figures lie well inside each level's range, so a failure here concerns the settings
// and not the limits, which have their own test above.
INSTANTIATE_TEST_SUITE_P(Levels, QualityAdjusterSettingsTest,
                         ::testing::Values(SettingsCase{100, 0.f, 3, 0, 0, 0, 30},    // Poor
                                           SettingsCase{700, 2.f, 3, 0, 0, 0, 30},    // Low
                                           SettingsCase{1500, 5.f, 2, 1, 0, 0, 45},   // Medium
                                           SettingsCase{2500, 20.f, 1, 1, 2, 0, 60},  // High
                                           SettingsCase{4000, 30.f, 0, 1, 2, 1, 60}   // Ultra
                                           ),
                         PrintedCaseName());

TEST_F(QualityAdjusterTest, StartLogsTheFiguresOfTheChoice) {
    device().systemMemoryMB = 4096;
    device().managedHeapBytes = 100 * kMB + 5;  // truncated to whole megabytes
    device().batteryCapacityPercent = 87;       // the "temperature" is capacity / 10
    StartWith(2500);
    // A capacity of 87 is logged as 8 because the division is in whole numbers. The level still
    // reads UnDefined because this line is written before the first choice is stored.
    EXPECT_TRUE(
        Logged(Line("Device Actual Total Memory is 4096 and used memory is 100 and "
                    "Available Memory is 2500 Temprature is 8 and Current Quality is "
                    "UnDefined")));
}

TEST_F(QualityAdjusterTest, PoorLogsItsOwnLineAfterTellingSubscribers) {
    device().availableMemoryMB = 100;
    QualityAdjuster* adjuster = Spawn();
    std::vector<std::string> order;
    // Subscribed before the first frame, so the callback runs in the middle of the first choice.
    adjuster->QualityChaged.Subscribe([&](Level l) {
        order.push_back(std::string("told ") + ToString(l));
        // Looks at the log from inside the callback. The line is not there yet but is found once
        // the frame is over, which fixes the order: subscribers first, then the line.
        order.push_back(log.Contains(Line("Setting POOR QUALITY...")) ? "after" : "before");
    });
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"told Poor", "before"}));
    EXPECT_TRUE(Logged(Line("Setting POOR QUALITY...")));
}

// ---- later choices only move down

struct LaterCase {
    // Free memory at the start and at the next periodic check, with the level expected after that
    // check.
    int startMB;
    int laterMB;
    Level after;
};
std::ostream& operator<<(std::ostream& os, const LaterCase& c) {
    return os << c.startMB << " MB then " << c.laterMB << " MB";
}

class QualityAdjusterLaterTest : public QualityAdjusterTest,
                                 public ::testing::WithParamInterface<LaterCase> {};

TEST_P(QualityAdjusterLaterTest, PeriodicCheckOnlyLowers) {
    const LaterCase& c = GetParam();
    QualityAdjuster* adjuster = StartWith(c.startMB);
    SwitchOn();
    // The battery check runs on the first enabled frame and makes a choice of its own. Stepping
    // that frame with the start reading still in place leaves the changed reading to the periodic
    // check.
    StepFrames(1);
    device().availableMemoryMB = c.laterMB;
    StepPastPeriodicCheck();
    EXPECT_EQ(adjuster->getDeviceQuality(), c.after);
}

// A better reading changes nothing: 2500 then 3500 stays High, and 100 then 4000 stays Poor. A
// worse one may skip levels, as 2500 then 700 goes from High straight to Low.
INSTANTIATE_TEST_SUITE_P(
    Readings, QualityAdjusterLaterTest,
    ::testing::Values(LaterCase{2500, 3500, Level::High}, LaterCase{2500, 1500, Level::Medium},
                      LaterCase{2500, 700, Level::Low}, LaterCase{4000, 2500, Level::High},
                      LaterCase{1500, 4000, Level::Medium}, LaterCase{100, 4000, Level::Poor},
                      LaterCase{100, 1500, Level::Poor}, LaterCase{700, 100, Level::Poor}),
    PrintedCaseName());

TEST_F(QualityAdjusterTest, UnchangedReadingNamesTheLevel) {
    StartWith(2500);
    SwitchOn();
    // Taken alone, 3500 MB would mean UltraHigh. As the level may not rise, the choice ends in the
    // "unchanged" line naming the level that was kept.
    device().availableMemoryMB = 3500;
    StepPastPeriodicCheck();
    EXPECT_TRUE(Logged(Line("Quality Settings Remains Unchanged to High")));
}

TEST_F(QualityAdjusterTest, SwitchedOffNothingChangesAfterStart) {
    QualityAdjuster* adjuster = StartWith(2500);
    device().availableMemoryMB = 100;
    MeasureFrameRate(10);
    // 200 s is longer than both the 30 s and the 70 s interval, and the reading of 100 MB and the
    // rate of 10 would each call for a lower level. With the notice below, each trigger for a
    // later choice has had its turn.
    StepSeconds(200);
    eng->RaiseLowMemory();
    StepFrames(1);
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::High);
    EXPECT_FALSE(log.ContainsSubstring("Average FPS"));
    EXPECT_FALSE(log.ContainsSubstring("Battery level"));
    EXPECT_FALSE(Logged("Low memory warning received."));
}

// ---- the frame-rate rule and dynamic resolution

struct RateCase {
    // A frame rate with the level it leads to from Medium, and whether the screen resolution is
    // halved as well.
    double fps;
    Level after;
    bool halved;
};
std::ostream& operator<<(std::ostream& os, const RateCase& c) {
    return os << c.fps << " fps";
}

class QualityAdjusterRateTest : public QualityAdjusterTest,
                                public ::testing::WithParamInterface<RateCase> {};

TEST_P(QualityAdjusterRateTest, PeriodicCheckAtMediumMeasuresTheFrameRate) {
    const RateCase& c = GetParam();
    // 1500 MB gives Medium and does not change during the test, so a fall to Low can only come
    // from the frame rate.
    QualityAdjuster* adjuster = StartWith(1500);
    std::vector<bool> resolutionTold;
    adjuster->ResolutionChanged.Subscribe([&](bool low) { resolutionTold.push_back(low); });
    SwitchOn();
    StepFrames(1);
    // Set after the first enabled frame, so the battery check made there still ran at the usual
    // rate.
    MeasureFrameRate(c.fps);
    StepPastPeriodicCheck();

    EXPECT_EQ(adjuster->getDeviceQuality(), c.after);
    EXPECT_TRUE(Logged(Line("Average FPS: " + engine::ToText(static_cast<int>(c.fps)))));
    if (c.halved) {
        EXPECT_EQ(device().resolutionWidth, device().screenWidth / 2);
        EXPECT_EQ(device().resolutionHeight, device().screenHeight / 2);
        // Half of 1080x2340. The text is fixed, so it also depends on the screen size of the
        // simulated device.
        EXPECT_TRUE(Logged(Line("Lowering resolution for SRP to 540x1170")));
        EXPECT_EQ(resolutionTold, std::vector<bool>{true});
    } else {
        EXPECT_EQ(device().resolutionWidth, device().screenWidth);
        // Subscribers hear nothing when the resolution is left as it was.
        EXPECT_TRUE(resolutionTold.empty());
    }
}

// Two limits are at work. 30 fps is good enough to stay Medium, 29 and 25 lower the level but keep
// the resolution, and 24 falls below the second limit and halves it too.
INSTANTIATE_TEST_SUITE_P(FrameRates, QualityAdjusterRateTest,
                         ::testing::Values(RateCase{30, Level::Medium, false},
                                           RateCase{29, Level::Low, false},
                                           RateCase{25, Level::Low, false},
                                           RateCase{24, Level::Low, true}),
                         PrintedCaseName());

TEST_F(QualityAdjusterTest, HalvedResolutionIsRestoredOnlyByALaterPoorChoiceWithAGoodRate) {
    QualityAdjuster* adjuster = StartWith(1500);
    SwitchOn();
    StepFrames(1);
    // 20 fps is under both limits, so the level falls to Low and the width goes from 1080 to 540.
    MeasureFrameRate(20);
    StepPastPeriodicCheck();
    ASSERT_EQ(adjuster->getDeviceQuality(), Level::Low);
    ASSERT_EQ(device().resolutionWidth, 540);

    MeasureFrameRate(60);  // good rate, but Low stays Low: no rule runs the resolution step
    StepPastPeriodicCheck();
    EXPECT_EQ(device().resolutionWidth, 540);

    // 400 MB forces a step down to Poor. That new choice runs the resolution step again, now with
    // a good rate of 60, and the native size comes back.
    device().availableMemoryMB = 400;
    StepPastPeriodicCheck();
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::Poor);
    EXPECT_EQ(device().resolutionWidth, 1080);
    EXPECT_EQ(device().resolutionHeight, 2340);
    EXPECT_TRUE(Logged(Line("Restoring resolution for SRP to native resolution.")));
}

// ---- timing of the periodic and battery checks

TEST_F(QualityAdjusterTest, PeriodicCheckRunsEvery30SecondsOfGameTime) {
    StartWith(2500);
    SwitchOn();
    // Long enough for the checks just after 30, 60 and 90 s, and too short for a fourth after 120
    // s.
    StepSeconds(95);
    // Each periodic check writes its measured rate, so these times are the times of the checks.
    const std::vector<double> checks = TimesOf(Line("Average FPS: 60"));
    ASSERT_EQ(checks.size(), 3u);
    // Strictly more than 30 s after the last check: the first frame past each
    // boundary (the times are single precision, so allow for their rounding).
    const double frame = 1.0 / 60;
    EXPECT_NEAR(checks[0], 30.0 + frame, 1e-6);
    for (std::size_t i = 1; i < checks.size(); ++i) {
        EXPECT_GT(checks[i] - checks[i - 1], 30.0 - 1e-6);
        EXPECT_LT(checks[i] - checks[i - 1], 30.0 + frame + 1e-6);
    }
}

TEST_F(QualityAdjusterTest, ChecksStopWhileGameTimeStands) {
    StartWith(2500);
    SwitchOn();
    StepFrames(1);
    // The first battery check has already run on the enabled frame, so the test compares with this
    // count instead of expecting none.
    const int batteryChecks =
        LoggedCount(Line("Battery level is sufficient. Restoring standard quality settings."));
    // Frames still run at a scale of zero but game time does not move, so neither interval can
    // pass however long the test steps.
    eng->Time().SetTimeScale(0.f);
    StepSeconds(200);
    EXPECT_FALSE(log.ContainsSubstring("Average FPS"));
    EXPECT_EQ(
        LoggedCount(Line("Battery level is sufficient. Restoring standard quality settings.")),
        batteryChecks);
}

TEST_F(QualityAdjusterTest, BatteryCheckRepeatsEvery70SecondsFromTheFirstEnabledFrame) {
    StartWith(2500);
    StepSeconds(5);  // switched on a while after start
    SwitchOn();
    // The checks come at about 5, 75 and 145 s after the start. Stepping ends near 155 s, well
    // before a fourth at about 215 s.
    StepSeconds(150);
    const std::vector<double> checks =
        TimesOf(Line("Battery level is sufficient. Restoring standard quality settings."));
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_NEAR(checks[1] - checks[0], 70.0, 1e-4);  // well within one frame
    EXPECT_NEAR(checks[2] - checks[1], 70.0, 1e-4);
    EXPECT_LT(checks[0], 5.1);  // the first call has no delay
    // Each battery check makes a level choice, probing memory and battery.
    EXPECT_GE(bridge().Count(JavaBridge::kActivityManager, "getMemoryInfo"), 5);
}

// ---- battery saving

struct BatteryCase {
    // A battery reading and whether it has to switch battery saving on.
    engine::Device::BatteryStatus status;
    float level;
    bool saving;
};
std::ostream& operator<<(std::ostream& os, const BatteryCase& c) {
    return os << "status " << static_cast<int>(c.status) << " at " << c.level;
}

class QualityAdjusterBatteryTest : public QualityAdjusterTest,
                                   public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(QualityAdjusterBatteryTest, LowOnlyWhenDischargingBelowTwentyPercent) {
    const BatteryCase& c = GetParam();
    device().batteryStatus = c.status;
    device().batteryLevel = c.level;
    StartWith(2500);
    SwitchOn();
    // One enabled frame is enough, because the first battery check does not wait for its interval.
    StepFrames(1);
    // Compared with the expected flag, so a row that should not save also proves that the line was
    // not written.
    EXPECT_EQ(Logged(Line("Battery-saving mode enabled.")), c.saving);
    EXPECT_EQ(Logged(Line("Battery level is low. Enabling battery-saving mode.")), c.saving);
    EXPECT_EQ(media::AudioListener::pause(), c.saving);
}

using Battery = engine::Device::BatteryStatus;
// Both conditions must hold. Discharging at 0.19 saves, discharging at exactly 0.2 does not, and
// 0.05 with another status does not either.
INSTANTIATE_TEST_SUITE_P(Readings, QualityAdjusterBatteryTest,
                         ::testing::Values(BatteryCase{Battery::Discharging, 0.19f, true},
                                           BatteryCase{Battery::Discharging, 0.f, true},
                                           BatteryCase{Battery::Discharging, 0.2f, false},
                                           BatteryCase{Battery::Charging, 0.05f, false},
                                           BatteryCase{Battery::NotCharging, 0.05f, false},
                                           BatteryCase{Battery::Full, 0.05f, false},
                                           BatteryCase{Battery::Unknown, 0.05f, false},
                                           // a level the platform cannot read is below 0.2
                                           BatteryCase{Battery::Discharging, -1.f, true}),
                         PrintedCaseName());

TEST_F(QualityAdjusterTest, BatterySavingHoldsOffLevelChoicesAndNothingUndoesIt) {
    device().batteryStatus = Battery::Discharging;
    device().batteryLevel = 0.19f;
    QualityAdjuster* adjuster = StartWith(2500);
    // 60 is the frame rate of the High level; the 30 found below is therefore the work of battery
    // saving.
    ASSERT_EQ(eng->app().targetFrameRate(), 60);
    SwitchOn();
    StepFrames(1);

    EXPECT_EQ(device().quality.vSyncCount, 0);
    EXPECT_EQ(eng->app().targetFrameRate(), 30);
    EXPECT_EQ(device().resolutionWidth, 540);
    EXPECT_EQ(device().resolutionHeight, 1170);
    EXPECT_TRUE(media::AudioListener::pause());
    EXPECT_EQ(media::AudioListener::volume(), 0.f);

    // While saving, checks still measure and log, but choose nothing.
    device().availableMemoryMB = 100;
    // The choice at the start wrote a memory line of its own. Clearing the log makes its absence
    // below speak for this check alone.
    log.Clear();
    StepPastPeriodicCheck();
    EXPECT_TRUE(Logged(Line("Average FPS: 60")));
    EXPECT_FALSE(log.ContainsSubstring("Device Actual Total Memory"));
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::High);

    // A sufficient reading clears the flag and chooses again, but restores nothing.
    device().availableMemoryMB = 2500;
    device().batteryStatus = Battery::Charging;
    // The battery check repeats 70 s after the first one and about 30 s have gone by, so this
    // reaches the next one.
    StepSeconds(70);
    EXPECT_TRUE(Logged(Line("Battery level is sufficient. Restoring standard quality settings.")));
    // The level stays High because free memory was put back to 2500 MB beforehand. With 100 MB
    // this choice would have fallen to Poor, as the last step of the test does.
    EXPECT_TRUE(Logged(Line("Quality Settings Remains Unchanged to High")));
    EXPECT_EQ(eng->app().targetFrameRate(), 30);
    EXPECT_EQ(device().resolutionWidth, 540);
    EXPECT_TRUE(media::AudioListener::pause());
    EXPECT_EQ(media::AudioListener::volume(), 0.f);

    // Choices work again once the flag is clear.
    device().availableMemoryMB = 100;
    StepPastPeriodicCheck();
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::Poor);
}

// ---- the low-memory notice

struct LowMemoryCase {
    // Free memory at the start, the level after the notice and whether subscribers are told Low
    // because of it.
    int startMB;
    Level after;
    bool toldLow;
};
std::ostream& operator<<(std::ostream& os, const LowMemoryCase& c) {
    return os << c.startMB << " MB";
}

class QualityAdjusterLowMemoryTest : public QualityAdjusterTest,
                                     public ::testing::WithParamInterface<LowMemoryCase> {};

TEST_P(QualityAdjusterLowMemoryTest, FirstNoticeLowersToLowButNeverRaises) {
    const LowMemoryCase& c = GetParam();
    QualityAdjuster* adjuster = StartWith(c.startMB);
    SwitchOn();
    StepFrames(1);
    std::vector<Level> told;
    adjuster->QualityChaged.Subscribe([&](Level l) { told.push_back(l); });
    StepFrames(1);  // the replay to the new subscriber
    // The replayed level would otherwise stand first in the list and hide whether the notice
    // itself told anyone.
    told.clear();
    const std::size_t eventsBefore = analytics().events().size();

    eng->RaiseLowMemory();
    eng->RaiseLowMemory();  // only the first notice is answered
    EXPECT_EQ(eng->Scenes().garbageCollections(), 1);
    // No frame is stepped between the notice and these checks, so the level has to change within
    // the call that raises it.
    EXPECT_EQ(adjuster->getDeviceQuality(), c.after);
    EXPECT_EQ(told, c.toldLow ? std::vector<Level>{Level::Low} : std::vector<Level>{});
    EXPECT_TRUE(Logged("Low memory warning received."));  // straight to the engine's log
    EXPECT_EQ(analytics().events().size(), eventsBefore);
}

// A device that starts at Low is told Low once more, although its level does not change; a Poor
// one hears nothing.
INSTANTIATE_TEST_SUITE_P(Levels, QualityAdjusterLowMemoryTest,
                         ::testing::Values(LowMemoryCase{4000, Level::Low, true},
                                           LowMemoryCase{2500, Level::Low, true},
                                           LowMemoryCase{1500, Level::Low, true},
                                           LowMemoryCase{700, Level::Low, true},
                                           // a Poor device stays Poor: the gate keeps holding
                                           LowMemoryCase{100, Level::Poor, false}),
                         PrintedCaseName());

TEST_F(QualityAdjusterTest, OnlyTheFirstLowMemoryNoticeIsAnswered) {
    QualityAdjuster* adjuster = StartWith(2500);
    SwitchOn();
    StepFrames(1);
    eng->RaiseLowMemory();
    ASSERT_EQ(adjuster->getDeviceQuality(), Level::Low);
    eng->RaiseLowMemory();
    EXPECT_EQ(LoggedCount("Low memory warning received."), 1);
}

TEST_F(QualityAdjusterTest, PoorDeviceKeepsItsLevelOnTheNotice) {
    QualityAdjuster* adjuster = StartWith(100);
    SwitchOn();
    StepFrames(1);
    const float shadowDistance = device().quality.shadowDistance;
    eng->RaiseLowMemory();
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::Poor);
    // The Low level would set a shadow distance of 2, so an unchanged 0 shows that the settings of
    // Low were not applied over those of Poor.
    EXPECT_EQ(device().quality.shadowDistance, shadowDistance);
    EXPECT_EQ(device().quality.shadowDistance, 0.f);
}

// ---- the Android probes

TEST_F(QualityAdjusterTest, FailedMemoryProbeFallsBackToSystemMemoryLessTheManagedHeap) {
    // With the probe failing, the choice works with 1800 - 400 = 1400 MB, which gives Medium.
    device().systemMemoryMB = 1800;
    device().managedHeapBytes = 400 * kMB;
    bridge().Fail("android.app.ActivityManager.getMemoryInfo",
                  "java.lang.SecurityException: denied");
    QualityAdjuster* adjuster = StartWith(4000);  // what the probe would have said
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::Medium);
    EXPECT_TRUE(Logged(Line("Failed to get available RAM: java.lang.SecurityException: denied")));
    EXPECT_TRUE(log.ContainsSubstring("Available Memory is 1400 Temprature"));
    // The fallback belongs to the level choice. GetFreeRAM() itself reports a failed probe as -1,
    // so its callers have to expect that value.
    EXPECT_EQ(adjuster->GetFreeRAM(), -1);
}

TEST_F(QualityAdjusterTest, MissingActivityFailsBothProbes) {
    device().systemMemoryMB = 600;
    device().managedHeapBytes = 200 * kMB;
    // Both probes go through the Android activity, so without it memory comes from the fallback
    // and the temperature reading fails as well.
    bridge().SetActivityPresent(false);
    QualityAdjuster* adjuster = StartWith(4000);
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::Poor);  // 600 - 200 = 400 MB
    EXPECT_TRUE(log.ContainsSubstring(Line("Failed to get available RAM: ")));
    EXPECT_TRUE(log.ContainsSubstring("Failed to get device temperature: "));
}

TEST_F(QualityAdjusterTest, MemoryProbeReadsTheActivityService) {
    QualityAdjuster* adjuster = StartWith(2500);
    device().availableMemoryMB = 1234;
    EXPECT_EQ(adjuster->GetFreeRAM(), 1234);
    const auto& calls = bridge().calls();
    // Guards the step back by four from the end, which needs that many recorded calls.
    ASSERT_GE(calls.size(), 4u);
    // The start has recorded probes of its own, so only the last four calls belong to the
    // GetFreeRAM() above. They create the info object, fetch the activity service, let it fill the
    // object and read the free amount.
    const auto last = calls.end() - 4;
    EXPECT_EQ(last[0].className, JavaBridge::kMemoryInfo);
    EXPECT_EQ(last[0].member, "<init>");
    EXPECT_EQ(last[1].member, "getSystemService");
    EXPECT_EQ(std::get<std::string>(last[1].args.at(0)), "activity");
    EXPECT_EQ(last[2].member, "getMemoryInfo");
    EXPECT_EQ(last[3].member, "availMem");
}

TEST_F(QualityAdjusterTest, FailedBatteryProbeGoesToTheErrorLogAndReadsMinusOne) {
    bridge().Fail("android.os.BatteryManager.getIntProperty",
                  "java.lang.IllegalStateException: no battery");
    StartWith(2500);
    // The lines are searched by hand because the level of the line matters here and not just its
    // presence.
    bool onErrorLog = false;
    for (const auto& l : log.Lines()) {
        if (l.text ==
            "Failed to get device temperature: java.lang.IllegalStateException: no "
            "battery") {
            onErrorLog = l.level == engine::LogLevel::Error;
        }
    }
    EXPECT_TRUE(onErrorLog);
    // A failed reading is logged as -1 just as it is. Dividing it by ten like a real capacity
    // would have given 0.
    EXPECT_TRUE(log.ContainsSubstring("Temprature is -1 and Current Quality is UnDefined"));
}

// ---- quality events

struct EventCase {
    // Free memory at the start and the name of the one analytics event it has to cause.
    int startMB;
    const char* event;
};
std::ostream& operator<<(std::ostream& os, const EventCase& c) {
    return os << c.event;
}

class QualityAdjusterEventTest : public QualityAdjusterTest,
                                 public ::testing::WithParamInterface<EventCase> {};

TEST_P(QualityAdjusterEventTest, EachChoiceSendsItsEventWithTheMemoryFigure) {
    const EventCase& c = GetParam();
    // Firebase must be ready before the adjuster's first frame, since the choice made there sends
    // the event. Clearing afterwards removes whatever the initialising itself recorded.
    MakeFirebaseReady();
    analytics().ClearEvents();
    StartWith(c.startMB);
    const auto events = analytics().EventsNamed(c.event);
    ASSERT_EQ(events.size(), 1u) << c.event;
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].name, "AvaileableMemory");
    // std::get throws if the value was stored as another type, so this also fixes the parameter as
    // a 64-bit integer.
    EXPECT_EQ(std::get<std::int64_t>(events[0].parameters[0].value), c.startMB);
    // The whole list is compared, so a second quality event for the same choice would fail here.
    EXPECT_EQ(QualityEvents(), std::vector<std::string>{c.event});
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityAdjusterEventTest,
                         ::testing::Values(EventCase{499, "PoorQuality"},
                                           EventCase{999, "LowQuality"},
                                           EventCase{1000, "MedQuality"},
                                           EventCase{2999, "HighQuality"},
                                           EventCase{3000, "UltraQuality"}),
                         PrintedCaseName());

TEST_F(QualityAdjusterTest, PoorEventGoesOutEvenWhenThePoorDeviceGateHolds) {
    MakeFirebaseReady();
    // Flag and switch are set before the adjuster starts because the event leaves with the first
    // choice. It has to arrive although the device is Poor and the flag is on.
    FirebaseManager::Instance()->DisableSDKOnLowMemory = true;
    SwitchOn();
    analytics().ClearEvents();
    StartWith(100);
    EXPECT_EQ(QualityEvents(), std::vector<std::string>{"PoorQuality"});
}

TEST_F(QualityAdjusterTest, NoEventBeforeFirebaseIsReady) {
    // Firebase is not initialised in this test. The adjuster still makes its choice, but no
    // quality event is recorded.
    StartWith(100);
    EXPECT_TRUE(QualityEvents().empty());
}

TEST_F(QualityAdjusterTest, FailedSendIsCaughtAndLogged) {
    MakeFirebaseReady();
    // Armed only after Firebase is ready, so the single failure hits the quality event and is not
    // used up by the initialising.
    analytics().FailNextCalls(1, "analytics unavailable");
    QualityAdjuster* adjuster = StartWith(2500);
    EXPECT_EQ(adjuster->getDeviceQuality(), Level::High);
    EXPECT_TRUE(Logged(Line("Exeption Logging Quality event analytics unavailable")));
    EXPECT_TRUE(Logged(Line("Applying high-quality settings.")));  // the choice goes on
}

// ---- subscribers

TEST_F(QualityAdjusterTest, LateSubscriberIsToldOnlyWhileSwitchedOn) {
    QualityAdjuster* adjuster = StartWith(2500);
    std::vector<Level> told;
    adjuster->QualityChaged.Subscribe([&](Level l) { told.push_back(l); });
    // Asks for the level to be told again while the switch is off; even 10 s later nothing has
    // come.
    adjuster->resetCustomActionCallBack();
    StepSeconds(10);
    EXPECT_TRUE(told.empty());

    SwitchOn();
    StepFrames(3);
    // Two requests were waiting, the subscription and the reset, yet the subscriber is told once.
    EXPECT_EQ(told, std::vector<Level>{Level::High});
    // With the switch on, a reset sends the current level again although it has not changed.
    adjuster->resetCustomActionCallBack();
    StepFrames(3);
    EXPECT_EQ(told, (std::vector<Level>{Level::High, Level::High}));
}

// ---- the one instance

TEST_F(QualityAdjusterTest, InstanceIsNoneWithoutAnAdjusterAndFoundOtherwise) {
    // Instance() only looks for an adjuster and does not create one, so callers have to expect
    // null.
    EXPECT_EQ(QualityAdjuster::Instance(), nullptr);
    QualityAdjuster* adjuster = StartWith(2500);
    EXPECT_EQ(QualityAdjuster::Instance(), adjuster);
}

TEST_F(QualityAdjusterTest, SecondAdjusterDestroysItsOwnObjectWithoutTouchingTheDevice) {
    QualityAdjuster* first = StartWith(2500);
    // A choice made by the second adjuster would now be Poor with a shadow distance of 0. The High
    // level and the 20 checked below would both show it.
    device().availableMemoryMB = 100;
    engine::GameObject* secondObject = eng->CreateObject("SecondAdjuster");
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling.
    engine::Ref<engine::GameObject> second = secondObject;
    secondObject->AddComponent<QualityAdjuster>();
    StepFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(QualityAdjuster::Instance(), first);
    EXPECT_EQ(first->getDeviceQuality(), Level::High);
    EXPECT_EQ(device().quality.shadowDistance, 20.f);
    EXPECT_FALSE(Logged(Line("Setting POOR QUALITY...")));
}

TEST_F(QualityAdjusterTest, AdjusterIsKeptAcrossSceneLoads) {
    // The new scene is empty, so an adjuster found after loading must have been carried over from
    // the old one.
    eng->Scenes().RegisterScene("Elsewhere", [](engine::Engine&) {});
    QualityAdjuster* adjuster = StartWith(2500);
    engine::Ref<QualityAdjuster> kept = adjuster;
    eng->Scenes().LoadSceneNow("Elsewhere");
    StepFrames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(QualityAdjuster::Instance(), adjuster);
}

}  // namespace
