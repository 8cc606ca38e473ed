#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/media/TimelinePlayer.h"

// Starts one cutscene: binds its "Camera", "Player" and "Subtitle" tracks to
// the live camera brain, the player and the shared subtitle text, registers
// it as the cutscene the skip buttons act on, and plays it.
class TimelineController : public engine::Component {
  public:
    bool Set_Camera = true;
    engine::Ref<media::TimelinePlayer> Dir;

    void Play();
    // The free skip: on to half a second before the end, so the last half
    // second still plays and the cutscene ends through its own events.
    void SkipTimeline();
};
