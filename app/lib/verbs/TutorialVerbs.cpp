// The HUD's first-visit tutorial, for scenarios:
//   at 0 tutorial close   from then on, the tutorial is closed with its own
//                         button the frame after it opens
// The tutorial stops the game while it is up, so a scenario that closes it at
// once keeps its times as they were. It opens only on a player's first visit
// of the city: a run again on the same data directory finds nothing to
// close, which is no error.

#include <memory>
#include <string>
#include <vector>

#include "app/lib/Registrations.h"
#include "app/lib/ScenarioVerbs.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

void CloseIfShown(const std::string& where) {
    UiManager* hud = UiManager::Instance();
    engine::GameObject* screen = hud ? hud->playPanels.TutorialScreen.get() : nullptr;
    if (!screen || !screen->activeInHierarchy()) return;
    for (ui::Button* button : screen->GetComponentsInChildren<ui::Button>()) {
        if (button->CanClick()) {
            engine::Log::Debug("Scenario " + where + ": closing the tutorial");
            button->Click();
            return;
        }
    }
}

ScenarioAction ParseTutorial(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || args[0] != "close") {
        problem = "takes close";
        return {};
    }
    return [](const ScenarioStep& step) {
        std::string where = step.where;
        CloseIfShown(where);
        step.engine.AddStageHook(engine::Stage::Services, [where] { CloseIfShown(where); });
    };
}

const app::ScenarioVerb kTutorial("tutorial", ParseTutorial, "tutorial close");

}  // namespace

std::vector<app::ScenarioVerb> app::TutorialVerbs() {
    return {kTutorial};
}
