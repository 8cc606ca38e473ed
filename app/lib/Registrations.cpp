/*
 * Fills the caller's lists of verbs, set-up hooks and report sections by appending, so entries
 * already there stay in front. The hooks and sections are stored as name and function pairs and
 * are not run here, while the verb groups are called at once for their contents.
 */
#include "app/lib/Registrations.h"

#include <utility>

namespace app {

void RegisterScenarioVerbs(std::vector<ScenarioVerb>& verbs) {
    for (auto group : {AdFacadeVerbs, AdMarketVerbs, AdNetworkVerbs, AnalyticsVerbs, AndroidVerbs,
                       AppUpdateVerbs, ConsentVerbs, LeaveVerbs, MissionVerbs, SdkDialogVerbs,
                       TutorialVerbs, WorldVerbs}) {
        // The vector group() returns lives until this loop ends, so its verbs can be moved out.
        for (ScenarioVerb& v : group()) verbs.push_back(std::move(v));
    }
}

// The events and the trace are wired before the stand-ins they follow load
// their profiles.
void RegisterSetupHooks(std::vector<SetupHooks::Entry>& hooks) {
    hooks.push_back({"game ledger", StartGameLedger});
    hooks.push_back({"ui events", WireUiEvents});
    hooks.push_back({"trace", OpenTrace});
    hooks.push_back({"ad market", WireAdMarket});
    hooks.push_back({"analytics", WireAnalytics});
    hooks.push_back({"text resources", PointTextResourcesAtAssets});
}

void RegisterReportSections(std::vector<ReportSections::Entry>& sections) {
    sections.push_back({"ads", AdsSection});
    sections.push_back({"missions", MissionsSection});
    sections.push_back({"notifications", NotificationsSection});
    sections.push_back({"ui", UiSection});
    sections.push_back({"world", WorldSection});
}

}  // namespace app
