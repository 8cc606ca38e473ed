#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class TimelineController;

namespace QZ {

// The presentation every cutscene shares: the cinematic bars, the hidden
// HUD, the subtitle line, and the skip buttons (free, or for a rewarded
// video, as the remote value says).
class TimelineManager : public engine::Component {
  public:
    // Raised on the scene's signals as a cutscene's presentation comes on
    // (true) or goes (false); the HUD and touch controls hide for it.
    struct CutsceneShown {
        bool Status;
    };

    static TimelineManager* Instance();

    engine::Ref<ui::Button> SkipButton;
    engine::Ref<ui::Button> SkipButtonWithAd;
    engine::Ref<engine::GameObject> CinematicBars;
    engine::Ref<TimelineController> CurrentTimeline;
    engine::Ref<ui::Text> SubtitleText;

    void TimeLine(bool Status);
    void SetTimelineData(TimelineController* Timeline);
    void SkipTimelinePanel(bool status);
    void WatchVideoToSkip();
    void SkipTimeline();

  protected:
    void OnCreate() override;

  private:
    static inline engine::Ref<TimelineManager> instance;
};

}  // namespace QZ
