/*
 * Checks the simulated phone's notification schedule and its permission prompt. Channel has to run
 * before a send, because an unregistered channel is refused. Every builds a notification first due
 * one hour from now, and the tests then shift the clock and read pending() to see what was shown,
 * moved on or removed.
 */
#include "platform/vendors/notifications/Notifications.h"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

namespace n = vendors::notifications;
using namespace std::chrono_literals;

class NotificationsTest : public EngineTest {
  protected:
    n::Notifications& phone() { return eng->Service<n::Notifications>(); }
    void Channel(const char* id = "c") {
        n::NotificationChannel ch;
        ch.Id = id;
        phone().RegisterNotificationChannel(ch);
    }
    // The interval sets the repeats and not the first showing, which is one hour ahead in each
    // case. Zero makes a one-off.
    n::Notification Every(std::chrono::nanoseconds interval) {
        n::Notification note;
        note.Text = "hi";
        note.FireTime = eng->clock().LocalNow() + 1h;
        note.RepeatInterval = interval;
        return note;
    }
};

TEST_F(NotificationsTest, ARepeatingNotificationIsShownEachIntervalAndScheduledAgain) {
    Channel();
    phone().SendNotificationWithExplicitID(Every(2h), "c", 7);
    EXPECT_EQ(phone().pending()[0].shownCount, 0);
    eng->clock().ShiftHours(5.5);  // fires at 1 h, 3 h and 5 h
    ASSERT_EQ(phone().pending().size(), 1u);
    EXPECT_EQ(phone().pending()[0].shownCount, 3);
    // After 1 h, 3 h and 5 h the next showing is at 7 h, and 7 - 5.5 leaves an hour and a half.
    EXPECT_EQ(phone().pending()[0].nextFire - eng->clock().LocalNow(), 1h + 30min);
}

TEST_F(NotificationsTest, AOneOffNotificationIsGoneOnceShown) {
    Channel();
    phone().SendNotificationWithExplicitID(Every(0ns), "c", 1);
    eng->clock().ShiftHours(2);
    EXPECT_TRUE(phone().pending().empty());
}

TEST_F(NotificationsTest, CancelAllEmptiesTheScheduleAndASameIdReplaces) {
    Channel();
    phone().SendNotificationWithExplicitID(Every(1h), "c", 1);
    // The id is 1 again, so this takes the place of the hourly entry instead of joining it.
    phone().SendNotificationWithExplicitID(Every(3h), "c", 1);
    ASSERT_EQ(phone().pending().size(), 1u);
    EXPECT_EQ(phone().pending()[0].notification.RepeatInterval, 3h);
    phone().CancelAllNotifications();
    EXPECT_TRUE(phone().pending().empty());
}

TEST_F(NotificationsTest, BadRequestsAreRefusedByThrowing) {
    // The interval is a valid one, so the missing channel is the sole reason for the throw.
    EXPECT_THROW(phone().SendNotificationWithExplicitID(Every(1h), "nochannel", 1),
                 std::invalid_argument);
    Channel();
    EXPECT_THROW(phone().SendNotificationWithExplicitID(Every(-1h), "c", 1), std::invalid_argument);
    // Being positive is not enough: one second is refused, while one hour is accepted in the tests
    // above.
    EXPECT_THROW(phone().SendNotificationWithExplicitID(Every(1s), "c", 1), std::invalid_argument);
    EXPECT_TRUE(phone().pending().empty());
}

TEST_F(NotificationsTest, ThePermissionIsAnsweredLaterAndOnce) {
    phone().userAllows = false;
    phone().RequestPermission("android.permission.POST_NOTIFICATIONS");
    EXPECT_EQ(phone().permissionStatus(), n::PermissionStatus::RequestPending);
    StepFrames(1);
    EXPECT_EQ(phone().permissionStatus(), n::PermissionStatus::Denied);
    // The changed mind has no effect. The first answer is final, so the second request leaves the
    // status at Denied.
    phone().userAllows = true;
    phone().RequestPermission("android.permission.POST_NOTIFICATIONS");
    StepFrames(1);
    EXPECT_EQ(phone().permissionStatus(), n::PermissionStatus::Denied);
}

}  // namespace
