#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace vendors::market {
struct MarketProfile;
}

namespace content {

struct CityData;
class MissionsFile;

// The assets a run builds its scenes from, read once for the run: the city
// (assets/city.json), the missions (assets/missions.json), the SDK's text
// resources (settings.json, AdsConfig.json) and the baked nav mesh. The run reads them before its
// first frame, to refuse a bad one, and hands what it read to its engine;
// the scenes then build from that read however often they load, and the
// SDK's readers take the texts in place of the files. An engine no run handed
// them to (a test that builds a scene or an SDK) reads each on its first ask:
// the city and missions kept for its life, the texts from their files each
// time. A file changed on disk is met by the next run, not halfway through
// one.
class RunAssets {
  public:
    std::shared_ptr<const CityData> city;
    std::shared_ptr<const MissionsFile> missions;
    // The text resources "settings" and "AdsConfig" as the check read them;
    // none: not read (the engine's readers then read the files).
    std::optional<std::string> settings;
    std::optional<std::string> adsConfig;
    // The ad market profile the run read (--ad-market, else
    // assets/ad-market.json); none: the market reads its file as it is wired
    // (an engine no run handed it to).
    std::shared_ptr<const vendors::market::MarketProfile> adMarket;
    // The baked nav mesh shipped beside the assets as the check read it;
    // none: there is none, or it was not read (the city then reads the
    // file). Some 700 KB, held only until the city first needs the mesh.
    std::shared_ptr<const std::string> navMesh;

    // Reads both: empty, or why one cannot be built from, as the game logs it
    // ("city: PATH: values.pools[0].size ...", "Missions: PATH: ...").
    std::string Read();
    // From now on `engine`'s scenes build from these, and its text resources
    // answer these texts (a text a test or scenario puts in place later wins).
    // Moved, so the run holds one copy of each, the engine's.
    void HandTo(engine::Engine& engine) &&;

    // The city of `engine`'s run; null, with the problem in the log, when it
    // is refused (each scene that asks for a refused city tells why).
    static const CityData* City(engine::Engine& engine);
    // The missions of `engine`'s run; null, with why in `problem` ("Missions:
    // PATH: ..."), when the file is refused. Logs nothing.
    static const MissionsFile* Missions(engine::Engine& engine, std::string& problem);
    // The baked nav mesh handed to `engine`, which lets go of it: the mesh
    // built from it is kept instead (CityNavMesh). Null when none was handed
    // over or it was taken already.
    static std::shared_ptr<const std::string> TakeNavMesh(engine::Engine& engine);
    // The ad market profile handed to `engine`; null when none was.
    static const vendors::market::MarketProfile* AdMarket(engine::Engine& engine);
};

}  // namespace content
