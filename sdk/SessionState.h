#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Clock.h"

// This launch as the SDK counts it: the session and play day, when the SDK
// started, the active scene and how far initialisation has come. The session
// gates of every format compare with SDKsessionNumber.
struct SessionState {
    std::int32_t UserDayPlayingTheGame = 0;  // whole days since the first session
    std::int32_t SDKsessionNumber = 0;
    engine::Clock::TimePoint SDKStartTime;  // UTC; the SDK object sets it when built
    std::string currentActiveSceneName;
    bool AdsSDKInitialized = false;
    bool SDKInitCallSent = false;
    bool LoadAdsCallNotSentAlready = false;  // kept for callers; nothing in the SDK reads it
};
