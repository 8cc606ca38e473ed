// The HUD's first-start tutorial, for scenarios:
//   at 34 tutorial close   taps the tutorial's close button when it is up
// The tutorial opens only on a player's first visit of the city, so a
// scenario run again on the same data directory finds nothing to close; that
// is no error.

#include <string>
#include <vector>

#include "app/lib/ScenarioVerbs.h"
#include "game/ui/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"

namespace {

using app::ScenarioAction;
using app::ScenarioStep;

ScenarioAction ParseTutorial(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() != 1 || args[0] != "close") {
        problem = "takes close";
        return {};
    }
    return [](const ScenarioStep& step) {
        UiManager* hud = UiManager::Instance();
        if (!hud) {
            step.Fail("no HUD in the scene");
            return;
        }
        engine::GameObject* screen = hud->TutorialScreen.get();
        if (!screen || !screen->activeInHierarchy()) {
            engine::Log::Debug("Scenario " + step.where + ": the tutorial is not shown");
            return;
        }
        for (ui::Button* button : screen->GetComponentsInChildren<ui::Button>()) {
            if (button->CanClick()) {
                button->Click();
                return;
            }
        }
        step.Fail("the tutorial has no button to close it now");
    };
}

const app::ScenarioVerbRegistrar kTutorial("tutorial", ParseTutorial, "tutorial close");

}  // namespace
