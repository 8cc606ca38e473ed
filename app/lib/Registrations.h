#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/ReportSections.h"
#include "app/lib/RunOptions.h"
#include "app/lib/ScenarioVerbs.h"
#include "app/lib/SetupHooks.h"

namespace engine {
class Engine;
}

// What the program's files add to the scenario verbs, the set-up hooks and
// the report sections. Registrations.cpp lists them, each list in the order
// it applies: a file that adds one is named there, and nowhere else decides
// when it runs.
namespace app {

// ---- scenario verbs, one group per file of app/lib/verbs
std::vector<ScenarioVerb> AdFacadeVerbs();
std::vector<ScenarioVerb> AdMarketVerbs();
std::vector<ScenarioVerb> AdNetworkVerbs();
std::vector<ScenarioVerb> AnalyticsVerbs();
std::vector<ScenarioVerb> AndroidVerbs();
std::vector<ScenarioVerb> AppUpdateVerbs();
std::vector<ScenarioVerb> ConsentVerbs();
std::vector<ScenarioVerb> LeaveVerbs();
std::vector<ScenarioVerb> MissionVerbs();
std::vector<ScenarioVerb> SdkDialogVerbs();
std::vector<ScenarioVerb> TutorialVerbs();
std::vector<ScenarioVerb> WorldVerbs();

// ---- set-up hooks
std::string StartGameLedger(engine::Engine& engine, const RunOptions& options);
std::string WireUiEvents(engine::Engine& engine, const RunOptions& options);
std::string OpenTrace(engine::Engine& engine, const RunOptions& options);
std::string WireAdMarket(engine::Engine& engine, const RunOptions& options);
std::string WireAnalytics(engine::Engine& engine, const RunOptions& options);
std::string PointTextResourcesAtAssets(engine::Engine& engine, const RunOptions& options);

// ---- report sections
nlohmann::json AdsSection(engine::Engine& engine);
nlohmann::json MissionsSection(engine::Engine& engine);
nlohmann::json NotificationsSection(engine::Engine& engine);
nlohmann::json UiSection(engine::Engine& engine);
nlohmann::json WorldSection(engine::Engine& engine);

}  // namespace app
