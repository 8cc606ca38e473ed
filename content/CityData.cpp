#include "content/CityData.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"

namespace content {
namespace {

using nlohmann::json;

// Bounds on the counts the city file sets: a pool, the traffic and the
// crowd are made object by object, so a count past these would stall the
// build of the scene (or run it out of memory) instead of being refused.
constexpr int kMaxPoolSize = 1024;
constexpr int kMaxTraffic = 256;
constexpr int kMaxCrowd = 1024;
constexpr int kMaxItemsToSpawn = 100;
constexpr int kMaxLayer = 31;

// A value of the document and where it sits ("values.pools[2].size"), so a
// problem names the field it is about.
class Field {
  public:
    Field(const json& j, std::string where) : j_(j), where_(std::move(where)) {}

    [[noreturn]] void Bad(const std::string& why) const {
        throw std::invalid_argument((where_.empty() ? std::string("the document") : where_) + " " +
                                    why);
    }
    bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
    Field At(const char* key) const {
        if (!j_.is_object()) Bad("must be an object");
        const auto it = j_.find(key);
        if (it == j_.end()) Field(j_, Child(key)).Bad("is missing");
        return {*it, Child(key)};
    }
    // Every element, each read by `read`, in the document's order.
    template <class Reader>
    auto Each(Reader read) const {
        if (!j_.is_array()) Bad("must be a list");
        std::vector<decltype(read(*this))> out;
        out.reserve(j_.size());
        for (std::size_t i = 0; i < j_.size(); ++i) {
            out.push_back(read(Field(j_[i], where_ + "[" + std::to_string(i) + "]")));
        }
        return out;
    }
    float Float() const {
        if (!j_.is_number()) Bad("must be a number");
        const double value = j_.get<double>();
        if (!(std::abs(value) <= std::numeric_limits<float>::max())) Bad("is out of float range");
        return static_cast<float>(value);
    }
    int Int(long long lo, long long hi) const {
        const bool whole =
            j_.is_number_integer() ||
            (j_.is_number_float() && std::trunc(j_.get<double>()) == j_.get<double>());
        if (!whole) Bad("must be a whole number");
        // Compared as a double before any conversion, so 1e20 is refused
        // rather than converted out of range.
        const double value = j_.is_number_unsigned()
                                 ? static_cast<double>(j_.get<unsigned long long>())
                                 : j_.get<double>();
        if (value < static_cast<double>(lo) || value > static_cast<double>(hi)) {
            Bad("(" + j_.dump() + ") must be between " + std::to_string(lo) + " and " +
                std::to_string(hi));
        }
        return static_cast<int>(value);
    }
    std::string String() const {
        if (!j_.is_string()) Bad("must be a string");
        return j_.get<std::string>();
    }
    glm::vec3 Vec() const {
        if (!j_.is_array() || j_.size() != 3) Bad("must be a point of three numbers");
        const auto n = [&](std::size_t i) { return Field(j_[i], where_).Float(); };
        return {n(0), n(1), n(2)};
    }
    std::vector<glm::vec3> Points() const {
        return Each([](const Field& f) { return f.Vec(); });
    }

    // The optional fields: `into` keeps its default when the key is absent.
    void Read(const char* key, float& into) const {
        if (Has(key)) into = At(key).Float();
    }
    void Read(const char* key, std::string& into) const {
        if (Has(key)) into = At(key).String();
    }
    void Read(const char* key, std::vector<std::string>& into) const {
        if (Has(key)) into = At(key).Each([](const Field& f) { return f.String(); });
    }
    void Read(const char* key, std::vector<float>& into) const {
        if (Has(key)) into = At(key).Each([](const Field& f) { return f.Float(); });
    }
    void Read(const char* key, int& into, long long lo, long long hi) const {
        if (Has(key)) into = At(key).Int(lo, hi);
    }
    float FloatOr(const char* key, float fallback) const {
        return Has(key) ? At(key).Float() : fallback;
    }
    std::string StringOr(const char* key, std::string fallback) const {
        return Has(key) ? At(key).String() : fallback;
    }

  private:
    std::string Child(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

    const json& j_;
    std::string where_;
};

CityArea Area(const Field& f) {
    CityArea a;
    a.name = f.StringOr("name", "");
    a.center = f.At("center").Vec();
    a.size = f.At("size").Vec();
    a.waypoints = f.At("waypoints").Points();
    return a;
}

void ReadValues(const Field& v, CityValues& out) {
    const Field tags = v.At("tags");
    tags.Read("player", out.playerTag);
    tags.Read("police", out.policeTag);
    tags.Read("pedestrian", out.pedestrianTag);
    tags.Read("handleTrigger", out.handleTriggerTag);
    tags.Read("policeVehicleTags", out.policeVehicleTags);
    tags.Read("waterTags", out.waterTags);
    out.pools = v.At("pools").Each([](const Field& p) {
        return CityPool{p.At("key").String(), p.At("template").String(),
                        p.At("size").Int(0, kMaxPoolSize)};
    });
    const Field ped = v.At("pedestrians");
    if (ped.Has("NpcCount")) {
        out.npcCount = ped.At("NpcCount").Each([](const Field& f) { return f.Int(0, kMaxCrowd); });
    }
    ped.Read("HumanInstantiateTime", out.humanInstantiateTime);
    ped.Read("offsetDistanceHumans", out.offsetDistanceHumans);
    ped.Read("clearDistance", out.clearDistance);
    ped.Read("DeadReturnTime", out.deadReturnTime);
    ped.Read("maxItemsToSpawn", out.maxItemsToSpawn, 0, kMaxItemsToSpawn);
    ped.Read("health", out.pedestrianHealth);
    const Field police = v.At("police");
    police.Read("alertThreshold", out.alertThreshold);
    police.Read("health", out.policeHealth);
    police.Read("sounds", out.policeSounds);
    police.Read("catchRadius", out.catchRadius);
    const Field traffic = v.At("traffic");
    traffic.Read("cars", out.trafficCars, 0, kMaxTraffic);
    traffic.Read("bikes", out.trafficBikes, 0, kMaxTraffic);
    traffic.Read("swapCars", out.swapTrafficCars, 0, kMaxTraffic);
    traffic.Read("swapBikes", out.swapTrafficBikes, 0, kMaxTraffic);
    traffic.Read("carHealth", out.carHealth);
    traffic.Read("bikeHealth", out.bikeHealth);
    traffic.Read("speed", out.trafficSpeed);
    const Field vehicles = v.At("vehicles");
    vehicles.Read("damageThreshold", out.damageThreshold);
    vehicles.Read("carFieldOfView", out.carFieldOfView);
    vehicles.Read("bikeFieldOfView", out.bikeFieldOfView);
    vehicles.Read("cameraHeight", out.cameraHeight);
    vehicles.Read("cameraDistance", out.cameraDistance);
    const Field heli = v.At("helicopter");
    heli.Read("hoverHeight", out.hoverHeight);
    heli.Read("moveSpeed", out.moveSpeed);
    heli.Read("rotateSpeed", out.rotateSpeed);
    heli.Read("radius", out.radius);
    heli.Read("fallSpeed", out.fallSpeed);
    heli.Read("shootInterval", out.shootInterval);
    if (v.Has("minimap")) out.minimapOffset = v.At("minimap").At("offset").Vec();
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

unsigned int CityValues::Mask(const std::string& name) const {
    int layer = Layer(name);
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

bool LoadCity(const std::string& path, CityData& out, std::string& problem) {
    std::string why;
    const std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        problem = path + " " + why;
        return false;
    }
    return LoadCityText(*text, path, out, problem);
}

bool LoadCityText(std::string_view text, const std::string& path, CityData& out,
                  std::string& problem) {
    std::string why;
    const std::optional<json> parsed = engine::ParseJson(text, &why);
    if (!parsed) {
        problem = path + ": not valid JSON: " + why;
        return false;
    }
    const json& j = *parsed;
    if (!j.is_object()) {
        problem = path + ": the document must be a JSON object";
        return false;
    }
    try {
        const Field doc(j, "");
        CityData city;
        city.name = doc.StringOr("name", "");
        city.boundsMin = doc.At("bounds").At("min").Vec();
        city.boundsMax = doc.At("bounds").At("max").Vec();
        const Field start = doc.At("playerStart");
        city.playerStart = start.At("pos").Vec();
        city.playerHeading = start.FloatOr("heading", 0.f);
        city.junctions = doc.At("junctions").Each([](const Field& n) { return n.At("pos").Vec(); });
        city.lanes = doc.At("lanes").Each([](const Field& l) {
            return CityLane{l.At("from").Int(0, std::numeric_limits<int>::max()),
                            l.At("to").Int(0, std::numeric_limits<int>::max()),
                            l.At("points").Points()};
        });
        city.sidewalkAreas = doc.At("sidewalkAreas").Each(Area);
        city.policeSpawnAreas = doc.At("policeSpawnAreas").Each(Area);
        city.buildings = doc.At("buildings").Each([](const Field& b) {
            return CityBox{"", b.At("center").Vec(), b.At("size").Vec()};
        });
        city.parkedVehicles = doc.At("parkedVehicles").Each([](const Field& p) {
            return CityVehicle{p.At("kind").String() == "bike", p.At("pos").Vec(),
                               p.FloatOr("heading", 0.f)};
        });
        city.ramps = doc.At("ramps").Each([](const Field& r) {
            return CityRamp{r.At("center").Vec(), r.At("size").Vec(), r.FloatOr("pitch", 0.f),
                            r.FloatOr("heading", 0.f)};
        });
        city.water = doc.At("water").Each([](const Field& w) {
            return CityWater{w.StringOr("name", ""), w.At("center").Vec(), w.At("size").Vec(),
                             w.At("respawn").Vec(), w.FloatOr("respawnHeading", 0.f)};
        });
        city.walkableTriangles = doc.At("walkableTriangles").Points();
        if (city.walkableTriangles.empty() || city.walkableTriangles.size() % 3 != 0) {
            problem = path + ": the walkable triangles must come in threes";
            return false;
        }
        for (std::size_t i = 0; i < city.lanes.size(); ++i) {
            const CityLane& lane = city.lanes[i];
            const auto n = static_cast<long long>(city.junctions.size());
            if (lane.points.size() < 2 || lane.from >= n || lane.to >= n) {
                problem =
                    path + ": lane " + std::to_string(i) + " needs two points and known junctions";
                return false;
            }
        }
        const Field values = doc.At("values");
        if (values.Has("layers")) {
            const json& layers = j.at("values").at("layers");
            if (!layers.is_object()) values.At("layers").Bad("must be an object");
            for (const auto& item : layers.items()) {
                city.values.layers[item.key()] =
                    Field(item.value(), "values.layers." + item.key()).Int(0, kMaxLayer);
            }
        }
        ReadValues(values, city.values);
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
        loadedFrom = path;
        std::string problem;
        ok = LoadCity(path, data, problem);
        if (!ok) engine::Log::Error("city: " + problem);
    }
    return ok ? &data : nullptr;
}

}  // namespace content
