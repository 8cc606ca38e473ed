// The phone's notifications at the end of a run: the permission, the
// channels and what is scheduled, with the next fire time and how often
// each has been shown.

#include <chrono>

#include <nlohmann/json.hpp>

#include "app/lib/Registrations.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/notifications/Notifications.h"

namespace {

namespace n = vendors::notifications;

}  // namespace

nlohmann::json app::NotificationsSection(engine::Engine& e) {
    auto& phone = e.Service<n::Notifications>();
    nlohmann::json out;
    out["permission"] = n::ToString(phone.permissionStatus());
    nlohmann::json channels = nlohmann::json::array();
    for (const n::NotificationChannel& c : phone.channels()) channels.push_back(c.Id);
    out["channels"] = channels;
    nlohmann::json pending = nlohmann::json::array();
    const int offset = e.clock().UtcOffsetMinutes();
    for (const auto& s : phone.pending()) {
        pending.push_back({
            {"id", s.id},
            {"channel", s.channelId},
            {"title", s.notification.Title},
            {"text", s.notification.Text},
            {"next_fire", engine::Clock::FormatIso8601Local(s.nextFire, offset)},
            {"repeat_hours",
             std::chrono::duration<double, std::ratio<3600>>(s.notification.RepeatInterval)
                 .count()},
            {"shown", s.shownCount},
        });
    }
    out["pending"] = pending;
    return out;
}
