/*
 * Simulates the phone's notification tray without timers: sending only stores an entry, and the
 * fire times that have passed are worked out when pending() is read. Channels must be registered
 * before anything is sent on them. Calls are recorded on entry, so those that then throw or do
 * nothing still appear in the history.
 */
#include "platform/vendors/notifications/Notifications.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vendors::notifications {

const char* ToString(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::RequestPending:
            return "RequestPending";
        case PermissionStatus::Allowed:
            return "Allowed";
        case PermissionStatus::Denied:
            return "Denied";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "RequestPending";
}

void Notifications::Record(std::string name, std::string detail) {
    calls_.push_back({std::move(name), engine_.Time().realTime(), std::move(detail)});
    // The 65th call pushes out the oldest.
    if (calls_.size() > kKeptRecords) calls_.pop_front();
}

void Notifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    Record("RegisterNotificationChannel", channel.Id);
    // An identifier appears once in the list; registering it again overwrites the entry in place
    // and keeps its position.
    auto same = std::find_if(channels_.begin(), channels_.end(),
                             [&](const NotificationChannel& c) { return c.Id == channel.Id; });
    if (same != channels_.end()) {
        *same = channel;
    } else {
        channels_.push_back(channel);
    }
}

void Notifications::RequestPermission(const std::string& permission) {
    Record("RequestPermission", permission);
    if (permission_ != PermissionStatus::RequestPending) return;  // asked once per install
    Deliver(
        engine_, permissionReply, "Notifications RequestPermission " + permission,
        [this] {
            // Two requests can both be waiting for an answer, so the status is tested again and
            // the first answer stands. userAllows is read now, not when the request was made.
            if (permission_ == PermissionStatus::RequestPending)
                permission_ = userAllows ? PermissionStatus::Allowed : PermissionStatus::Denied;
        },
        [this](int, const std::string&) {
            if (permission_ == PermissionStatus::RequestPending)
                permission_ = PermissionStatus::Denied;
        });
}

void Notifications::SendNotificationWithExplicitID(const Notification& notification,
                                                   const std::string& channelId, int id) {
    Record("SendNotification", channelId + " #" + std::to_string(id));
    if (!failNextSend.empty()) {
        std::string why = std::move(failNextSend);
        // A moved-from string has no guaranteed content; clearing it makes sure that the failure
        // happens once.
        failNextSend.clear();
        throw std::runtime_error(why);
    }
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](const NotificationChannel& c) { return c.Id == channelId; });
    if (!known) throw std::invalid_argument("no notification channel \"" + channelId + "\"");
    // Zero passes as a single showing, 30 seconds is refused and 60 seconds is accepted.
    if (notification.RepeatInterval < std::chrono::nanoseconds{0} ||
        (notification.RepeatInterval > std::chrono::nanoseconds{0} &&
         notification.RepeatInterval < std::chrono::minutes{1})) {
        throw std::invalid_argument("repeat interval must be zero or at least a minute");
    }
    // Erasing comes after all the checks, so a refused send leaves the entry already under this id
    // untouched. The replacement starts again with a shown count of 0.
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [id](const Scheduled& s) { return s.id == id; }),
                     scheduled_.end());
    scheduled_.push_back({id, channelId, notification, notification.FireTime, 0});
}

void Notifications::CancelAllNotifications() {
    Record("CancelAllNotifications", "");
    if (!failNextCancel.empty()) {
        std::string why = std::move(failNextCancel);
        failNextCancel.clear();
        throw std::runtime_error(why);
    }
    // A scripted failure throws before this point, leaving the schedule and the count as they
    // were.
    ++cancels_;
    scheduled_.clear();
}

void Notifications::CatchUp() {
    const engine::Clock::TimePoint now = engine_.clock().LocalNow();
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        // A fire time equal to now counts as passed.
        if (it->nextFire > now) {
            ++it;
            continue;
        }
        const auto interval = it->notification.RepeatInterval;
        // This branch also keeps a zero interval away from the division below.
        if (interval <= std::chrono::nanoseconds{0}) {
            ++it->shownCount;
            it = scheduled_.erase(it);
            continue;
        }
        // Every fire time that has passed was shown, however far the clock jumped.
        const auto missed = (now - it->nextFire) / interval + 1;
        // Due at 10:00, repeating hourly and read at 12:30: 2 whole intervals plus 1 gives 3
        // showings, and the next fire time becomes 13:00, always later than now.
        it->shownCount += static_cast<int>(missed);
        it->nextFire += missed * interval;
        ++it;
    }
}

const std::vector<Notifications::Scheduled>& Notifications::pending() {
    // The returned reference is to the live list, so later sends, cancels and reads change what
    // the caller sees.
    CatchUp();
    return scheduled_;
}

}  // namespace vendors::notifications
