#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

// Sets up the app's notification channel and its one repeating reminder,
// once per process: every start replaces the reminder scheduled by the
// start before, so it always fires Hours after the latest start.
class DailyNotification : public engine::Component {
  public:
    static bool isOnceDone;

    std::string channelID = "DailyNotification";
    std::string channelName = "DailyNotificationCH";
    std::int32_t NotificationID = 1234;
    std::int32_t Hours = 24;  // scene value: first fire and repeat interval
    std::string MessageText;  // scene value

  protected:
    void OnStart() override;
};
