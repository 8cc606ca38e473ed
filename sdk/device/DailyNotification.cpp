/*
 * Asks for the notification permission, registers a channel, cancels earlier notifications and
 * schedules one repeating reminder, all from OnStart. The channel is registered before the
 * reminder that is sent to it through channelID. isOnceDone is static, so another component or a
 * reloaded scene in the same process does nothing.
 */
#include "sdk/device/DailyNotification.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/vendors/notifications/Notifications.h"

bool DailyNotification::isOnceDone = false;

void DailyNotification::OnStart() {
    namespace n = vendors::notifications;
    if (isOnceDone) return;
    engine::Engine& e = gameObject().engine();
    auto& notifications = e.Service<n::Notifications>();

    // The answer is not waited for: the channel and the reminder are set up
    // whatever the user chooses.
    notifications.RequestPermission("android.permission.POST_NOTIFICATIONS");

    n::NotificationChannel channel;
    channel.Id = channelID;
    channel.Name = channelName;
    channel.Description = "Generic notifications";
    channel.importance = n::Importance::Default;
    channel.CanBypassDnd = false;
    channel.CanShowBadge = false;
    channel.EnableLights = false;
    channel.EnableVibration = false;
    channel.lockScreenVisibility = n::LockScreenVisibility::Private;
    notifications.RegisterNotificationChannel(channel);

    // Has its own try block, so a failed cancel is logged and the reminder is still scheduled.
    try {
        notifications.CancelAllNotifications();
        engine::Log::Debug("Notification: Daily Notification Canceled.");
    } catch (const std::exception& error) {
        engine::Log::Debug(std::string("Notification: Exception in Scheduling...") + error.what());
    }

    try {
        // A reminder that repeats every zero hours (or fewer) would fire
        // without pause; it is refused instead of being scheduled.
        if (Hours <= 0) {
            // Caught just below, so a refused interval is logged like any other scheduling
            // failure.
            throw std::invalid_argument("the reminder's interval of " + std::to_string(Hours) +
                                        " hours is not positive; nothing is scheduled");
        }
        n::Notification reminder;
        reminder.Title = e.app().productName();
        reminder.Text = MessageText;
        // With Hours at 24, a start at 09:00 sets the first reminder for 09:00 the next day.
        reminder.FireTime = e.clock().LocalNow() + std::chrono::hours(Hours);
        reminder.RepeatInterval = std::chrono::hours(Hours);
        notifications.SendNotificationWithExplicitID(reminder, channelID, NotificationID);
        engine::Log::Debug("Notification: Scheduled Success.");
    } catch (const std::exception& error) {
        engine::Log::Debug(std::string("Notification: Exception in Creating...") + error.what());
    }
    // Set even when scheduling failed, so there is no second try in this process.
    isOnceDone = true;
}
