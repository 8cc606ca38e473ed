#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace content {

struct CityData;
class MissionsFile;

// The assets a run builds its scenes from, read once for the run: the city
// (assets/city.json) and the missions (assets/missions.json). The run reads
// them before its first frame, to refuse a bad one, and hands what it read
// to its engine; the scenes then build from that read however often they
// load. An engine no run handed them to (a test that builds a scene) reads
// each on its first ask and keeps it for its life. A file changed on disk is
// met by the next run, not halfway through one.
class RunAssets {
  public:
    std::shared_ptr<const CityData> city;
    std::shared_ptr<const MissionsFile> missions;

    // Reads both: empty, or why one cannot be built from, as the game logs it
    // ("city: PATH: values.pools[0].size ...", "Missions: PATH: ...").
    std::string Read();
    // From now on `engine`'s scenes build from these.
    void HandTo(engine::Engine& engine) const;

    // The city of `engine`'s run; null, with the problem in the log, when it
    // is refused (each scene that asks for a refused city tells why).
    static const CityData* City(engine::Engine& engine);
    // The missions of `engine`'s run; null, with why in `problem` ("Missions:
    // PATH: ..."), when the file is refused. Logs nothing.
    static const MissionsFile* Missions(engine::Engine& engine, std::string& problem);
};

}  // namespace content
