#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/AudioClip.h"

class UiManager;

// A course of points shown one at a time, in order, with the HUD's counter.
class CheckPoints : public engine::Component {
  public:
    media::AudioClipRef CheckPointAudio;
    std::vector<engine::Ref<engine::GameObject>> Points;
    engine::SceneEvent LastPoint_Reached;
    std::int32_t Counter = 0;
    engine::Ref<UiManager> m_Uimanager;

    void StartCheckPoints();
    // Bound by the scene to each point's trigger.
    void PointReached();
    void ResetCheckPoints();

  protected:
    void OnEnable() override;
};
