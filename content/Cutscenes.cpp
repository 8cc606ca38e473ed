/*
 * Builds each cutscene as a switched-off object, hands out functions that play them by name, and
 * sets up the skip buttons and subtitles on the canvas. Playing switches the object on and starts
 * its controller; the timeline's stopped event switches it off again, ready for the next time. The
 * buttons know no particular cutscene: they act on whichever timeline the manager holds as current
 * when pressed.
 */
#include "content/Cutscenes.h"

#include "content/MissionPieces.h"
#include "game/missions/TimelineController.h"
#include "game/missions/TimelineEvents.h"
#include "game/missions/TimelineManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/TimelineAsset.h"
#include "platform/media/TimelinePlayer.h"
#include "platform/media/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Log;

namespace content {
namespace {

// The rewarded skip pauses the cutscene while the video plays, or the video
// would outlast it; the app's focus coming back as the ad closes resumes it,
// watched (it has jumped to its last half second) or not.
class SkipPanelResume : public engine::Component {
  public:
    engine::Ref<QZ::TimelineManager> manager;
    // Set by the ad button only. Without it, any return to the app would lift the pause, even when
    // no video had been asked for.
    bool waiting = false;

  protected:
    void OnFocus(bool focused) override {
        if (!focused || !waiting) return;
        // Cleared before resuming, so one video leads to one resume and later focus changes are
        // ignored.
        waiting = false;
        if (QZ::TimelineManager* m = manager.get()) m->SkipTimelinePanel(false);
    }
};

}  // namespace

// Needs a valid asset, whose name becomes the key. A second asset of the same name takes over the
// entry, and PlayCutscene then finds only the later one.
void BuildCutscene(engine::Engine& e, GameObject* root,
                   const std::shared_ptr<const media::TimelineAsset>& asset, Cutscenes& built) {
    GameObject* scene = e.CreateObject("Cutscene_" + asset->name, root);
    // Switched off before its parts are added, so that nothing runs until PlayCutscene's function
    // switches it on.
    scene->SetActive(false);
    auto* dir = scene->AddComponent<media::TimelinePlayer>();
    dir->asset = asset;
    auto* controller = scene->AddComponent<TimelineController>();
    controller->Dir = dir;
    auto* events = scene->AddComponent<TimelineEvents>();
    GameObject* cams = e.CreateObject("Cameras", scene);
    for (const char* shot : {"Wide", "Close"}) {
        auto* cam = e.CreateObject(shot, cams)->AddComponent<media::VirtualCamera>();
        cam->priority = 0;
        // The first letter tells the two shots apart, so a further shot would get the close offset
        // unless it also began with W.
        cam->followOffset = shot[0] == 'W' ? glm::vec3(0, 8, -20) : glm::vec3(0, 2, -4);
    }
    cams->SetActive(false);
    events->AllCameras = cams;
    engine::Ref<GameObject> sceneRef = scene;
    std::string name = asset->name;
    events->On_TimeLineStart.Add([name] { Log::Debug("Cutscene \"" + name + "\" started"); });
    events->On_TimeLineEnd.Add([name] { Log::Debug("Cutscene \"" + name + "\" ended"); });
    // The end of the timeline takes the presentation down with the object.
    dir->stopped.Subscribe([sceneRef] {
        if (GameObject* s = sceneRef.get()) s->SetActive(false);
    });
    built.byName[name] = {scene, controller};
}

// Plays nothing itself: the name is looked up now and the returned function does the playing
// later. The cutscene must therefore be built before this call. Test the result before calling it,
// as calling an empty std::function throws.
std::function<void()> PlayCutscene(Cutscenes& built, const std::string& name) {
    auto it = built.byName.find(name);
    if (it == built.byName.end()) return {};
    engine::Ref<GameObject> scene = it->second.first;
    engine::Ref<TimelineController> controller = it->second.second;
    return [scene, controller] {
        if (!scene || !controller) return;
        // The object has been off since it was built or last stopped, so it is switched on before
        // the controller is told to play.
        scene->SetActive(true);
        controller->Play();
    };
}

void BuildCutsceneUi(engine::Engine& e, GameObject* canvas) {
    GameObject* root = e.CreateObject("TimelineManager", canvas);
    auto* manager = root->AddComponent<QZ::TimelineManager>();
    GameObject* bars = Panel(e, "CinematicBars", root);
    manager->CinematicBars = bars;
    auto* subtitle = e.CreateObject("SubtitleText", root)->AddComponent<ui::Text>();
    subtitle->gameObject().SetActive(false);
    manager->SubtitleText = subtitle;
    engine::Ref<QZ::TimelineManager> ref = manager;
    // The current timeline is read at the press, so one button serves all the cutscenes, and a
    // press with none playing does nothing.
    manager->SkipButton = Button(e, "SkipButton", root, [ref] {
        if (!ref) return;
        if (TimelineController* current = ref->CurrentTimeline.get()) current->SkipTimeline();
    });
    auto* resume = root->AddComponent<SkipPanelResume>();
    resume->manager = manager;
    engine::Ref<SkipPanelResume> resumeRef = resume;
    // The order matters: the cutscene is paused and the wait marked before the video is asked for,
    // so that the focus coming back, or an immediate failure, finds something to resume. With no
    // current timeline there is nothing to skip and no video is requested.
    manager->SkipButtonWithAd = Button(e, "SkipButtonWithAd", root, [ref, resumeRef] {
        if (!ref || !ref->CurrentTimeline) return;
        ref->SkipTimelinePanel(true);
        if (resumeRef) resumeRef->waiting = true;
        // No video ready: the failure resumes it at once.
        ref->WatchVideoToSkip();
    });
    // Both buttons start hidden, as no cutscene is playing when the canvas is built.
    manager->SkipButton->gameObject().SetActive(false);
    manager->SkipButtonWithAd->gameObject().SetActive(false);
}

}  // namespace content
