/*
 * Turns the city's JSON file into a CityData and keeps one parsed city for the program to share.
 * The small readers throw when a required part is missing or has the wrong type, and LoadCity
 * turns that into a problem text, so its caller sees only true or false. The city grows in a local
 * object and is moved to the caller after the checks have passed. DefaultCity puts a cache keyed
 * by file path in front of this, and also remembers a failed load.
 */
#include "content/CityData.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/Log.h"

namespace content {
namespace {

using nlohmann::json;

// Both a wrong element count and an element that is not a number end in an exception derived from
// std::exception, which LoadCity's handler catches.
glm::vec3 Vec(const json& j) {
    if (!j.is_array() || j.size() != 3) throw std::invalid_argument("a point needs three numbers");
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// Every element of a list, each read by `read`, in the document's order.
template <class Reader>
auto Each(const json& list, Reader read) {
    // The decltype only asks for the reader's result type; the list itself is not read there. A
    // JSON null iterates as empty and so gives an empty vector.
    std::vector<decltype(read(list))> out;
    for (const json& item : list) out.push_back(read(item));
    return out;
}

std::vector<glm::vec3> Points(const json& j) {
    return Each(j, Vec);
}

CityArea Area(const json& j) {
    CityArea a;
    a.name = j.value("name", "");
    a.center = Vec(j.at("center"));
    a.size = Vec(j.at("size"));
    a.waypoints = Points(j.at("waypoints"));
    return a;
}

// An absent key leaves the default from CityValues in place. A key that is present with the wrong
// type, null included, throws and fails the whole load.
template <class T>
void Read(const json& j, const char* key, T& into) {
    if (j.contains(key)) into = j.at(key).get<T>();
}

void ReadValues(const json& v, CityValues& out) {
    Read(v, "layers", out.layers);
    // The sections are fetched with at, so a missing section fails the load, while the keys inside
    // fall back to their defaults one by one.
    const json& tags = v.at("tags");
    Read(tags, "player", out.playerTag);
    Read(tags, "police", out.policeTag);
    Read(tags, "pedestrian", out.pedestrianTag);
    Read(tags, "handleTrigger", out.handleTriggerTag);
    Read(tags, "policeVehicleTags", out.policeVehicleTags);
    Read(tags, "waterTags", out.waterTags);
    // Pools have no defaults: each entry needs its key, template and size.
    out.pools = Each(v.at("pools"), [](const json& p) {
        return CityPool{p.at("key").get<std::string>(), p.at("template").get<std::string>(),
                        p.at("size").get<int>()};
    });
    const json& ped = v.at("pedestrians");
    Read(ped, "NpcCount", out.npcCount);
    Read(ped, "HumanInstantiateTime", out.humanInstantiateTime);
    Read(ped, "offsetDistanceHumans", out.offsetDistanceHumans);
    Read(ped, "clearDistance", out.clearDistance);
    Read(ped, "DeadReturnTime", out.deadReturnTime);
    Read(ped, "maxItemsToSpawn", out.maxItemsToSpawn);
    Read(ped, "health", out.pedestrianHealth);
    const json& police = v.at("police");
    Read(police, "alertThreshold", out.alertThreshold);
    Read(police, "health", out.policeHealth);
    Read(police, "sounds", out.policeSounds);
    Read(police, "catchRadius", out.catchRadius);
    const json& traffic = v.at("traffic");
    Read(traffic, "cars", out.trafficCars);
    Read(traffic, "bikes", out.trafficBikes);
    Read(traffic, "swapCars", out.swapTrafficCars);
    Read(traffic, "swapBikes", out.swapTrafficBikes);
    Read(traffic, "carHealth", out.carHealth);
    Read(traffic, "bikeHealth", out.bikeHealth);
    Read(traffic, "speed", out.trafficSpeed);
    const json& vehicles = v.at("vehicles");
    Read(vehicles, "damageThreshold", out.damageThreshold);
    Read(vehicles, "carFieldOfView", out.carFieldOfView);
    Read(vehicles, "bikeFieldOfView", out.bikeFieldOfView);
    Read(vehicles, "cameraHeight", out.cameraHeight);
    Read(vehicles, "cameraDistance", out.cameraDistance);
    const json& heli = v.at("helicopter");
    Read(heli, "hoverHeight", out.hoverHeight);
    Read(heli, "moveSpeed", out.moveSpeed);
    Read(heli, "rotateSpeed", out.rotateSpeed);
    Read(heli, "radius", out.radius);
    Read(heli, "fallSpeed", out.fallSpeed);
    Read(heli, "shootInterval", out.shootInterval);
    // This section may be left out, but once it is there it must hold an offset of three numbers.
    if (v.contains("minimap")) out.minimapOffset = Vec(v.at("minimap").at("offset"));
}

}  // namespace

int CityValues::Layer(const std::string& name) const {
    auto it = layers.find(name);
    if (it == layers.end()) {
        engine::Log::Error("city: no layer named \"" + name + "\"");
        return -1;
    }
    return it->second;
}

// Turns a layer name into a bit for collision queries: layer 8 gives 1 << 8 = 256. An unknown name
// (-1) or a number of 32 and up gives 0, which adds nothing when masks are combined. The range
// test also matters because shifting a 32-bit value by a negative count or by 32 is undefined.
unsigned int CityValues::Mask(const std::string& name) const {
    int layer = Layer(name);
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

bool LoadCity(const std::string& path, CityData& out, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "cannot open " + path;
        return false;
    }
    // Parsing runs outside the try below, so exceptions are switched off here; a syntax error
    // comes back as a discarded value instead.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = path + " is not a JSON object";
        return false;
    }
    try {
        // Filled locally so that a failure halfway leaves the caller's object untouched.
        CityData city;
        city.name = j.value("name", "");
        city.boundsMin = Vec(j.at("bounds").at("min"));
        city.boundsMax = Vec(j.at("bounds").at("max"));
        city.playerStart = Vec(j.at("playerStart").at("pos"));
        city.playerHeading = j.at("playerStart").value("heading", 0.f);
        city.junctions = Each(j.at("junctions"), [](const json& n) { return Vec(n.at("pos")); });
        city.lanes = Each(j.at("lanes"), [](const json& l) {
            return CityLane{l.at("from").get<int>(), l.at("to").get<int>(), Points(l.at("points"))};
        });
        city.sidewalkAreas = Each(j.at("sidewalkAreas"), Area);
        city.policeSpawnAreas = Each(j.at("policeSpawnAreas"), Area);
        city.buildings = Each(j.at("buildings"), [](const json& b) {
            return CityBox{"", Vec(b.at("center")), Vec(b.at("size"))};
        });
        city.parkedVehicles = Each(j.at("parkedVehicles"), [](const json& p) {
            // Any kind other than "bike" counts as a car.
            return CityVehicle{p.at("kind").get<std::string>() == "bike", Vec(p.at("pos")),
                               p.value("heading", 0.f)};
        });
        city.ramps = Each(j.at("ramps"), [](const json& r) {
            return CityRamp{Vec(r.at("center")), Vec(r.at("size")), r.value("pitch", 0.f),
                            r.value("heading", 0.f)};
        });
        city.water = Each(j.at("water"), [](const json& w) {
            return CityWater{w.value("name", ""), Vec(w.at("center")), Vec(w.at("size")),
                             Vec(w.at("respawn")), w.value("respawnHeading", 0.f)};
        });
        city.walkableTriangles = Points(j.at("walkableTriangles"));
        // Three points make one triangle: 9 points are three triangles, while 7 leave a remainder
        // of 1 and are refused. An empty list is refused too.
        if (city.walkableTriangles.empty() || city.walkableTriangles.size() % 3 != 0) {
            problem = path + ": the walkable triangles must come in threes";
            return false;
        }
        for (std::size_t i = 0; i < city.lanes.size(); ++i) {
            const CityLane& lane = city.lanes[i];
            int n = static_cast<int>(city.junctions.size());
            // The ends are indices into junctions, so with four junctions 0 to 3 are valid. Two
            // points are the least that give a lane a direction, and the traffic setup takes the
            // first and last point without checking again.
            if (lane.points.size() < 2 || lane.from < 0 || lane.from >= n || lane.to < 0 ||
                lane.to >= n) {
                problem =
                    path + ": lane " + std::to_string(i) + " needs two points and known junctions";
                return false;
            }
        }
        // This can still throw, so it has to come before the move into out.
        ReadValues(j.at("values"), city.values);
        out = std::move(city);
        return true;
    } catch (const std::exception& e) {
        problem = path + ": " + e.what();
        return false;
    }
}

const CityData* DefaultCity() {
    // Read once per assets folder: a test may point the assets elsewhere.
    static std::string loadedFrom;
    static CityData data;
    static bool ok = false;
    std::string path = AssetPath("city.json");
    if (path != loadedFrom) {
        // Stored before loading, so a failed path counts as tried: it is logged once, and later
        // calls return null without reading the file again. After a change of path the new city is
        // loaded into the same object that earlier callers point to.
        loadedFrom = path;
        std::string problem;
        ok = LoadCity(path, data, problem);
        if (!ok) engine::Log::Error("city: " + problem);
    }
    return ok ? &data : nullptr;
}

}  // namespace content
