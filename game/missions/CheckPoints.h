#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"

// A course of points shown one at a time, in order, with the HUD's counter.
class CheckPoints : public engine::Component {
  public:
    media::AudioClipRef CheckPointAudio;
    std::vector<engine::Ref<engine::GameObject>> Points;
    engine::SceneEvent LastPoint_Reached;
    std::int32_t Counter = 0;

    // Raised on the scene's signals: the course starts (Status true, with
    // its number of points) or is over (false, 0), and a point is reached
    // (the points reached so far); the HUD keeps the counter.
    struct CourseShown {
        bool Status;
        std::int32_t totalCheckPointsNumber;
    };
    struct PointCollected {
        std::int32_t CollectedNumbers;
    };

    void StartCheckPoints();
    // Bound by the scene to each point's trigger.
    void PointReached();
    void ResetCheckPoints();
};
