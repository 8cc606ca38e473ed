#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

// The city as assets/city.json describes it: streets, lanes, sidewalk and
// police spawn areas, buildings, parked vehicles, ramps, water, the player's
// start, the walkable triangles of the nav mesh and the scene values.
namespace content {

// Bounds on the counts the city file sets: a pool, the traffic and the
// crowd are made object by object, so a count past these would stall the
// build of the scene (or run it out of memory) instead of being refused.
inline constexpr int kMaxPoolSize = 1024;
inline constexpr int kMaxTraffic = 256;
inline constexpr int kMaxCrowd = 1024;
inline constexpr int kMaxItemsToSpawn = 100;
inline constexpr int kMaxLayer = 31;

struct CityBox {
    std::string name;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
};

struct CityArea {
    std::string name;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    std::vector<glm::vec3> waypoints;
};

struct CityLane {
    int from = 0;
    int to = 0;
    std::vector<glm::vec3> points;
};

struct CityVehicle {
    bool bike = false;
    glm::vec3 position{0.f};
    float heading = 0.f;  // degrees about the up axis
};

struct CityRamp {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    float pitch = 0.f;
    float heading = 0.f;
};

struct CityWater {
    std::string name;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    glm::vec3 respawn{0.f};
    float respawnHeading = 0.f;
};

struct CityPool {
    std::string key;
    std::string templateName;
    int size = 0;
};

struct CityValues {
    std::map<std::string, int> layers;
    std::string playerTag = "Player";
    std::string policeTag = "Police";
    std::string pedestrianTag = "NPC";
    std::string handleTriggerTag = "HandleTrigger";
    std::vector<std::string> policeVehicleTags;
    std::vector<std::string> waterTags;
    std::vector<CityPool> pools;
    std::vector<int> npcCount;
    float humanInstantiateTime = 2.f;
    float offsetDistanceHumans = 35.f;
    float clearDistance = 150.f;
    float deadReturnTime = 5.f;
    int maxItemsToSpawn = 3;
    float pedestrianHealth = 100.f;
    std::vector<float> alertThreshold;
    float policeHealth = 150.f;
    std::vector<std::string> policeSounds;
    float catchRadius = 10.f;
    int trafficCars = 0;
    int trafficBikes = 0;
    int swapTrafficCars = 0;  // traffic taken by a swap for a drivable twin
    int swapTrafficBikes = 0;
    float carHealth = 500.f;
    float bikeHealth = 250.f;
    float trafficSpeed = 11.f;
    float damageThreshold = 10.f;
    float carFieldOfView = 55.f;
    float bikeFieldOfView = 60.f;
    float cameraHeight = 3.f;
    float cameraDistance = 7.f;
    float hoverHeight = 50.f;
    float moveSpeed = 5.f;
    float rotateSpeed = 20.f;
    float radius = 30.f;
    float fallSpeed = 10.f;
    float shootInterval = 3.f;
    glm::vec3 minimapOffset{0.f, 50.f, 0.f};

    // The layer's number, or -1 (logged) when the file names no such layer.
    int Layer(const std::string& name) const;
    unsigned int Mask(const std::string& name) const;
};

struct CityData {
    std::string name;
    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};
    glm::vec3 playerStart{0.f};
    float playerHeading = 0.f;
    std::vector<glm::vec3> junctions;
    std::vector<CityLane> lanes;
    std::vector<CityArea> sidewalkAreas;
    std::vector<CityArea> policeSpawnAreas;
    std::vector<CityBox> buildings;
    std::vector<CityVehicle> parkedVehicles;
    std::vector<CityRamp> ramps;
    std::vector<CityWater> water;
    // Three corners a triangle, in the file's order.
    std::vector<glm::vec3> walkableTriangles;
    CityValues values;
};

// Reads a city file: the city, or none with why in `error` (the file and the
// field: "city.json: values.pools[0].size (2000) must be between 0 and
// 1024"). A missing or malformed file, or one missing a part the game cannot
// do without, is refused whole; nothing throws.
std::optional<CityData> LoadCity(const std::string& path, std::string* error);
// The same from the file's text; `path` only names it in the error.
std::optional<CityData> LoadCityText(std::string_view text, const std::string& path,
                                     std::string* error);

// The city of assets/city.json, shared while the file is unchanged: read
// again only when its path or its text differ from the last good read. Null,
// with why in `problem` ("city: PATH: field ..."), when the file is refused;
// logs nothing. A run reads it once, before its first frame (RunAssets).
std::shared_ptr<const CityData> ReadDefaultCity(std::string& problem);
// The same, read now, for a caller outside a run (a tool, a test): null, with
// the problem in the log, when the file is refused.
const CityData* DefaultCity();

}  // namespace content
