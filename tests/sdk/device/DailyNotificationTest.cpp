/*
 * Runs a DailyNotification component in the test engine against a notification service whose
 * reminders, channels and permission can be read and whose failures can be set. The set-up runs on
 * a frame after the component is added, so a test fills in the phone and the component, steps a
 * frame and then looks at the phone and the log. It runs once per process; ProcessState::Reset()
 * stands for a new process and lets it run again on the same phone.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "game/ProcessState.h"
#include "platform/vendors/notifications/Notifications.h"
#include "sdk/device/DailyNotification.h"
#include "support/EngineTest.h"

namespace {

namespace n = vendors::notifications;

class DailyNotificationTest : public EngineTest {
  protected:
    // The fields are filled in after AddComponent, which works because the component reads them on
    // a later frame. Callers have to step one before they check anything.
    DailyNotification* Add(int hours = 24) {
        engine::GameObject* o = eng->CreateObject("DailyNotification");
        auto* d = o->AddComponent<DailyNotification>();
        d->Hours = hours;
        d->MessageText = "Come back";
        return d;
    }
    n::Notifications& phone() { return eng->Service<n::Notifications>(); }
};

TEST_F(DailyNotificationTest, SchedulesOneReminderRepeatingEveryHours) {
    eng->app().SetProductName("City Run");
    Add(24);
    StepFrames(1);
    ASSERT_EQ(phone().pending().size(), 1u);
    const auto& reminder = phone().pending()[0];
    EXPECT_EQ(reminder.id, 1234);
    EXPECT_EQ(reminder.channelId, "DailyNotification");
    EXPECT_EQ(reminder.notification.Title, "City Run");
    EXPECT_EQ(reminder.notification.Text, "Come back");
    EXPECT_EQ(reminder.notification.RepeatInterval, std::chrono::hours(24));
    // Hours from the moment it was set up, a frame ago at most.
    const auto ahead = reminder.nextFire - eng->clock().LocalNow();
    EXPECT_GT(ahead, std::chrono::hours(24) - std::chrono::seconds(1));
    EXPECT_LE(ahead, std::chrono::hours(24));
    EXPECT_TRUE(Logged("Notification: Daily Notification Canceled."));
    EXPECT_TRUE(Logged("Notification: Scheduled Success."));
    StepFrames(1);  // the user's answer comes later
    EXPECT_EQ(phone().permissionStatus(), n::PermissionStatus::Allowed);

    ASSERT_EQ(phone().channels().size(), 1u);
    const n::NotificationChannel& ch = phone().channels()[0];
    EXPECT_EQ(ch.Name, "DailyNotificationCH");
    EXPECT_EQ(ch.Description, "Generic notifications");
    EXPECT_EQ(ch.importance, n::Importance::Default);
    EXPECT_FALSE(ch.CanShowBadge);
    EXPECT_FALSE(ch.EnableVibration);
    EXPECT_EQ(ch.lockScreenVisibility, n::LockScreenVisibility::Private);

    // The phone shows it once a day from then on.
    eng->clock().ShiftHours(24 * 3 + 1);
    // 73 hours on, the reminder has fired at 24, 48 and 72 hours, hence 3. It repeats, so it is
    // still pending for hour 96.
    ASSERT_EQ(phone().pending().size(), 1u);
    EXPECT_EQ(phone().pending()[0].shownCount, 3);
}

TEST_F(DailyNotificationTest, OncePerProcessAndANewProcessReplacesTheReminder) {
    Add(24);
    StepFrames(1);
    Add(24);
    StepFrames(1);
    // The second component neither cancels nor schedules, as the first has already done the set-up
    // for this process.
    EXPECT_EQ(phone().cancelAllCount(), 1);
    EXPECT_EQ(LoggedCount("Notification: Scheduled Success."), 1);

    // A new process: the old reminder is cancelled, a new one set from now.
    ProcessState::Reset();
    eng->clock().ShiftHours(5);
    Add(24);
    StepFrames(1);
    EXPECT_EQ(phone().cancelAllCount(), 2);
    ASSERT_EQ(phone().pending().size(), 1u);
    const auto ahead = phone().pending()[0].nextFire - eng->clock().LocalNow();
    // After five hours the old reminder would have been about 19 hours away, so more than 23 shows
    // that a new one was set.
    EXPECT_GT(ahead, std::chrono::hours(23));
    EXPECT_LE(ahead, std::chrono::hours(24));
}

TEST_F(DailyNotificationTest, ADeniedPermissionStillSetsTheReminderUp) {
    phone().userAllows = false;
    Add(12);
    // The answer to the permission request arrives on the second frame; the reminder does not
    // depend on it.
    StepFrames(2);
    EXPECT_EQ(phone().permissionStatus(), n::PermissionStatus::Denied);
    EXPECT_EQ(phone().pending().size(), 1u);
}

// An interval of zero hours or fewer would fire without pause; it is
// refused with a line and nothing is scheduled.
TEST_F(DailyNotificationTest, AnIntervalOfZeroOrBelowIsRefused) {
    for (int hours : {0, -3}) {
        // Without the reset the second value would be skipped as already done, and without the
        // clear the first value's log line would pass for its own.
        ProcessState::Reset();
        log.Clear();
        Add(hours);
        StepFrames(1);
        EXPECT_TRUE(phone().pending().empty()) << hours;
        EXPECT_TRUE(log.ContainsSubstring("Notification: Exception in Creating...")) << hours;
        EXPECT_FALSE(Logged("Notification: Scheduled Success.")) << hours;
    }
}

TEST_F(DailyNotificationTest, FailuresAreWrittenAndTheSetUpGoesOn) {
    phone().failNextCancel = "cancel refused";
    phone().failNextSend = "send refused";
    Add(24);
    StepFrames(1);
    EXPECT_TRUE(Logged("Notification: Exception in Scheduling...cancel refused"));
    // The refused cancel does not end the set-up: the send is still tried and writes its own line.
    EXPECT_TRUE(Logged("Notification: Exception in Creating...send refused"));
    // A set-up that failed still counts as done for the process.
    EXPECT_TRUE(DailyNotification::isOnceDone);
}

}  // namespace
