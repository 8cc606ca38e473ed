#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Follows the enabled state of a cutscene object: its cameras and the
// cinematic presentation (bars, hidden HUD, skip button) are on exactly while
// the object is.
class TimelineEvents : public engine::Component {
  public:
    // Raised on the scene's signals as the cutscene object comes on (true,
    // after its On_TimeLineStart event) and goes off (false, before its
    // cameras and On_TimeLineEnd); the cutscene manager shows or hides the
    // cinematic presentation.
    struct Playing {
        bool Status;
    };

    engine::Ref<engine::GameObject> AllCameras;
    engine::SceneEvent On_TimeLineStart;
    engine::SceneEvent On_TimeLineEnd;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
