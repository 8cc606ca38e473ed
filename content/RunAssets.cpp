/*
 * Keeps one RunAssets per engine, in the Kept service. A run can fill it through HandTo; City and
 * Missions otherwise read their file on the first ask, while the nav mesh and ad market are given
 * out only if they were handed in.
 */
#include "content/RunAssets.h"

#include <utility>

#include "content/Assets.h"
#include "content/CityData.h"
#include "content/Missions.h"
#include "content/MissionsFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/vendors/market/MarketProfile.h"
#include "sdk/config/TextResources.h"

namespace content {
namespace {

// What the engine's run read; a part left null is read on its first ask. A
// refused file is not kept, so the next ask reads it again and tells why.
struct Kept : engine::EngineService {
    explicit Kept(engine::Engine&) {}
    RunAssets assets;
};

}  // namespace

std::string RunAssets::Read() {
    std::string problem;
    city = ReadDefaultCity(problem);
    // A problem with the city ends the read, so the missions are not looked at until the city
    // reads.
    if (!city) return problem;
    missions = ReadMissions(AssetPath("missions.json"), problem);
    return problem;
}

void RunAssets::HandTo(engine::Engine& engine) && {
    TextResources& resources = engine.Service<TextResources>();
    if (settings) resources.SetText("settings", *settings);
    if (adsConfig) resources.SetText("AdsConfig", *adsConfig);
    // Comes after the texts are set, since the move takes them along, and it replaces whatever the
    // engine kept before.
    engine.Service<Kept>().assets = std::move(*this);
}

const CityData* RunAssets::City(engine::Engine& engine) {
    RunAssets& kept = engine.Service<Kept>().assets;
    if (!kept.city) {
        std::string problem;
        kept.city = ReadDefaultCity(problem);
        if (!kept.city) engine::Log::Error(problem);
    }
    return kept.city.get();
}

const MissionsFile* RunAssets::Missions(engine::Engine& engine, std::string& problem) {
    RunAssets& kept = engine.Service<Kept>().assets;
    // `problem` is left as it was when the missions are already kept.
    if (!kept.missions) kept.missions = ReadMissions(AssetPath("missions.json"), problem);
    return kept.missions.get();
}

std::shared_ptr<const std::string> RunAssets::TakeNavMesh(engine::Engine& engine) {
    // Moving out leaves null behind, which is what a second call then returns.
    return std::move(engine.Service<Kept>().assets.navMesh);
}

const vendors::market::MarketProfile* RunAssets::AdMarket(engine::Engine& engine) {
    return engine.Service<Kept>().assets.adMarket.get();
}

}  // namespace content
