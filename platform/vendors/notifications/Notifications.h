#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/Reply.h"

namespace vendors::notifications {

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    std::string Group;  // empty: none
    Importance importance = Importance::Default;
    bool CanBypassDnd = false;
    bool CanShowBadge = true;
    bool EnableLights = false;
    bool EnableVibration = true;
    std::vector<long long> VibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

struct Notification {
    std::string Title;
    std::string Text;
    engine::Clock::TimePoint FireTime{};  // local wall reading
    // Zero: shown once. Otherwise the notification comes back at this interval.
    std::chrono::nanoseconds RepeatInterval{0};
};

enum class PermissionStatus { RequestPending, Allowed, Denied };
const char* ToString(PermissionStatus status);

// The phone's local notifications: channels, the runtime permission to post,
// and notifications scheduled ahead, optionally repeating. A notification
// whose fire time has passed is shown (counted) and, when it repeats,
// scheduled again one interval later.
class Notifications : public engine::EngineService {
  public:
    explicit Notifications(engine::Engine& engine) : engine_(engine) {}

    void RegisterNotificationChannel(const NotificationChannel& channel);
    // Asks the user; the answer comes later (scripted). The status reads
    // RequestPending until then.
    void RequestPermission(const std::string& permission);
    PermissionStatus permissionStatus() const { return permission_; }
    // Schedules `notification` under `id` on a registered channel; an id
    // already scheduled is replaced. Throws std::invalid_argument for an
    // unknown channel, a repeat interval below zero or a repeat shorter than
    // a minute (the phone would fire it without pause).
    void SendNotificationWithExplicitID(const Notification& notification,
                                        const std::string& channelId, int id);
    // Cancels every scheduled notification and clears those shown.
    void CancelAllNotifications();

    // ---- scripting
    bool userAllows = true;
    Reply permissionReply = Reply::AtOnce();
    // Fails the next cancel or send with this text (empty: no failure).
    std::string failNextCancel;
    std::string failNextSend;

    // ---- state and records
    struct Scheduled {
        int id;
        std::string channelId;
        Notification notification;
        engine::Clock::TimePoint nextFire;
        int shownCount;
    };
    // Brought up to the engine's local clock first.
    const std::vector<Scheduled>& pending();
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    struct Call {
        std::string name;
        double realTime;
        std::string detail;
    };
    static constexpr std::size_t kKeptRecords = 64;
    const std::deque<Call>& calls() const { return calls_; }
    int cancelAllCount() const { return cancels_; }

  private:
    void Record(std::string name, std::string detail);
    void CatchUp();
    engine::Engine& engine_;
    std::vector<NotificationChannel> channels_;
    std::vector<Scheduled> scheduled_;
    std::deque<Call> calls_;
    PermissionStatus permission_ = PermissionStatus::RequestPending;
    int cancels_ = 0;
};

}  // namespace vendors::notifications
