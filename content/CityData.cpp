/*
 * Turns the city file's JSON text into a CityData, or refuses it as a whole with one message.
 * LoadCity reads the file and hands its text to LoadCityText, which fills the city through small
 * readers over JsonField. Those readers report into one shared problem string, so they need no
 * error returns of their own; the loader looks at the string once before the checks across lists
 * and again after the values. ReadDefaultCity puts a cache of one city in front of the loader, and
 * DefaultCity adds logging to that.
 */
#include "content/CityData.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"

namespace content {
namespace {

using nlohmann::json;

using engine::JsonField;

// The city's shapes over the document's fields. A value that is missing or
// bad reads as its type's zero and leaves its problem on the document, which
// the loader refuses as a whole; nothing read here outlives a problem.
glm::vec3 Point(const JsonField& f, const char* key) {
    const std::optional<JsonField> field = f.At(key);
    return field ? field->Point().value_or(glm::vec3(0.f)) : glm::vec3(0.f);
}

// The by-value fallback doubles as the result: Read writes over this local copy, and whatever it
// then holds is returned.
std::string StringOr(const JsonField& f, const char* key, std::string fallback) {
    f.Read(key, fallback);
    return fallback;
}

float FloatOr(const JsonField& f, const char* key, float fallback) {
    f.Read(key, fallback);
    return fallback;
}

// Every element of the list at `key`, each read by `read`, in the
// document's order.
template <class Reader>
auto Each(const JsonField& f, const char* key, Reader read) {
    // The reader's return type decides the element type; the call inside decltype is never run. A
    // reader that returns a glm::vec3 gives a vector of them.
    std::vector<decltype(read(f))> out;
    const std::optional<JsonField> list = f.At(key);
    if (!list || !list->IsList()) return out;
    out.reserve(list->size());
    // Stops as soon as the document has failed, so the list can come back short. That does no
    // harm, because the loader refuses the city before using it.
    for (std::size_t i = 0; i < list->size() && list->ok(); ++i) out.push_back(read((*list)[i]));
    return out;
}

std::vector<glm::vec3> Points(const JsonField& f, const char* key) {
    return Each(f, key, [](const JsonField& p) { return p.Point().value_or(glm::vec3(0.f)); });
}

// The cast to int loses nothing only while hi fits an int, so a caller must not pass a larger
// limit.
int Int(const JsonField& f, const char* key, long long lo, long long hi) {
    const std::optional<JsonField> field = f.At(key);
    return field ? static_cast<int>(field->Int(lo, hi).value_or(0)) : 0;
}

// Goes through At, so a missing key counts as a problem here, unlike in StringOr, where the caller
// supplies a fallback.
std::string String(const JsonField& f, const char* key) {
    const std::optional<JsonField> field = f.At(key);
    return field ? field->String().value_or("") : "";
}

// A member that must be there; the document itself stands in when it is
// not, so the reads that follow are no-ops on a document that already failed.
JsonField Part(const JsonField& f, const char* key) {
    std::optional<JsonField> field = f.At(key);
    return field ? *field : f;
}

// An optional list of texts or numbers; `into` keeps its default when the
// key is absent.
template <class T, class Get>
void ReadList(const JsonField& f, const char* key, std::vector<T>& into, Get get) {
    if (const std::optional<JsonField> list = f.Find(key); list && list->IsList()) {
        // Filled aside and moved over only when the document is still good, so a bad element
        // cannot leave a half-read list in place of the default. A list that is present but empty
        // does replace the default.
        std::vector<T> out;
        for (std::size_t i = 0; i < list->size() && list->ok(); ++i) {
            if (auto value = get((*list)[i])) out.push_back(*value);
        }
        if (list->ok()) into = std::move(out);
    }
}

void ReadStrings(const JsonField& f, const char* key, std::vector<std::string>& into) {
    ReadList(f, key, into, [](const JsonField& e) { return e.String(); });
}

void ReadFloats(const JsonField& f, const char* key, std::vector<float>& into) {
    ReadList(f, key, into, [](const JsonField& e) { return e.Float(); });
}

CityArea Area(const JsonField& f) {
    CityArea a;
    a.name = StringOr(f, "name", "");
    a.center = Point(f, "center");
    a.size = Point(f, "size");
    a.waypoints = Points(f, "waypoints");
    return a;
}

// Expects `out` to arrive with its defaults: each Read is given the field itself to write over.
// The sections are taken with Part and so must be there; only minimap is looked up with Find and
// may be left out.
void ReadValues(const JsonField& v, CityValues& out) {
    const JsonField tags = Part(v, "tags");
    tags.Read("player", out.playerTag);
    tags.Read("police", out.policeTag);
    tags.Read("pedestrian", out.pedestrianTag);
    tags.Read("handleTrigger", out.handleTriggerTag);
    ReadStrings(tags, "policeVehicleTags", out.policeVehicleTags);
    ReadStrings(tags, "waterTags", out.waterTags);
    out.pools = Each(v, "pools", [](const JsonField& p) {
        return CityPool{String(p, "key"), String(p, "template"), Int(p, "size", 0, kMaxPoolSize)};
    });
    const JsonField ped = Part(v, "pedestrians");
    // The limit applies to each entry by itself, not to their sum. The conditional names
    // std::optional<int> because ReadList collects ints while Int gives a long long.
    ReadList(ped, "NpcCount", out.npcCount, [](const JsonField& e) {
        const std::optional<long long> n = e.Int(0, kMaxCrowd);
        return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
    });
    ped.Read("HumanInstantiateTime", out.humanInstantiateTime);
    ped.Read("offsetDistanceHumans", out.offsetDistanceHumans);
    ped.Read("clearDistance", out.clearDistance);
    ped.Read("DeadReturnTime", out.deadReturnTime);
    ped.Read("maxItemsToSpawn", out.maxItemsToSpawn, 0, kMaxItemsToSpawn);
    ped.Read("health", out.pedestrianHealth);
    const JsonField police = Part(v, "police");
    ReadFloats(police, "alertThreshold", out.alertThreshold);
    police.Read("health", out.policeHealth);
    ReadStrings(police, "sounds", out.policeSounds);
    police.Read("catchRadius", out.catchRadius);
    const JsonField traffic = Part(v, "traffic");
    traffic.Read("cars", out.trafficCars, 0, kMaxTraffic);
    traffic.Read("bikes", out.trafficBikes, 0, kMaxTraffic);
    traffic.Read("swapCars", out.swapTrafficCars, 0, kMaxTraffic);
    traffic.Read("swapBikes", out.swapTrafficBikes, 0, kMaxTraffic);
    traffic.Read("carHealth", out.carHealth);
    traffic.Read("bikeHealth", out.bikeHealth);
    traffic.Read("speed", out.trafficSpeed);
    const JsonField vehicles = Part(v, "vehicles");
    vehicles.Read("damageThreshold", out.damageThreshold);
    vehicles.Read("carFieldOfView", out.carFieldOfView);
    vehicles.Read("bikeFieldOfView", out.bikeFieldOfView);
    vehicles.Read("cameraHeight", out.cameraHeight);
    vehicles.Read("cameraDistance", out.cameraDistance);
    const JsonField heli = Part(v, "helicopter");
    heli.Read("hoverHeight", out.hoverHeight);
    heli.Read("moveSpeed", out.moveSpeed);
    heli.Read("rotateSpeed", out.rotateSpeed);
    heli.Read("radius", out.radius);
    heli.Read("fallSpeed", out.fallSpeed);
    heli.Read("shootInterval", out.shootInterval);
    // Leaving out the whole section keeps the default offset of (0, 50, 0). Once the section is
    // there its offset is required, since Point reads it through At.
    if (const std::optional<JsonField> minimap = v.Find("minimap")) {
        out.minimapOffset = Point(*minimap, "offset");
    }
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

// Layer 8 gives 256, and layer 31 still fits because the shifted one is unsigned. An unknown name,
// which Layer logs, gives 0, a mask with no layer in it.
unsigned int CityValues::Mask(const std::string& name) const {
    int layer = Layer(name);
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

// `error` may be null and is written only on refusal. A file that cannot be read is reported as
// the path, a space and the reason; problems in the text get a colon after the path from
// LoadCityText.
std::optional<CityData> LoadCity(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        if (error) *error = path + " " + why;
        return std::nullopt;
    }
    return LoadCityText(*text, path, error);
}

std::optional<CityData> LoadCityText(std::string_view text, const std::string& path,
                                     std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<CityData> {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    };
    std::string why;
    const std::optional<json> parsed = engine::ParseJson(text, &why);
    if (!parsed) return refuse("not valid JSON: " + why);
    if (!parsed->is_object()) return refuse("the document must be a JSON object");

    // The fields reached from doc write to this string, so it has to outlive them, and an empty
    // string is what says that the reads so far went well.
    std::string problem;
    const JsonField doc(*parsed, problem);
    CityData city;
    city.name = StringOr(doc, "name", "");
    const JsonField bounds = Part(doc, "bounds");
    city.boundsMin = Point(bounds, "min");
    city.boundsMax = Point(bounds, "max");
    const JsonField start = Part(doc, "playerStart");
    city.playerStart = Point(start, "pos");
    city.playerHeading = FloatOr(start, "heading", 0.f);
    city.junctions = Each(doc, "junctions", [](const JsonField& n) { return Point(n, "pos"); });
    // The upper limit here only keeps the number within an int. Whether the junction exists is
    // checked further down, once both lists are complete.
    city.lanes = Each(doc, "lanes", [](const JsonField& l) {
        return CityLane{Int(l, "from", 0, std::numeric_limits<int>::max()),
                        Int(l, "to", 0, std::numeric_limits<int>::max()), Points(l, "points")};
    });
    city.sidewalkAreas = Each(doc, "sidewalkAreas", Area);
    city.policeSpawnAreas = Each(doc, "policeSpawnAreas", Area);
    city.buildings = Each(doc, "buildings", [](const JsonField& b) {
        return CityBox{"", Point(b, "center"), Point(b, "size")};
    });
    city.parkedVehicles = Each(doc, "parkedVehicles", [](const JsonField& p) {
        // Any kind other than "bike" makes the vehicle not a bike; the text is not checked
        // further.
        return CityVehicle{String(p, "kind") == "bike", Point(p, "pos"),
                           FloatOr(p, "heading", 0.f)};
    });
    city.ramps = Each(doc, "ramps", [](const JsonField& r) {
        return CityRamp{Point(r, "center"), Point(r, "size"), FloatOr(r, "pitch", 0.f),
                        FloatOr(r, "heading", 0.f)};
    });
    city.water = Each(doc, "water", [](const JsonField& w) {
        return CityWater{StringOr(w, "name", ""), Point(w, "center"), Point(w, "size"),
                         Point(w, "respawn"), FloatOr(w, "respawnHeading", 0.f)};
    });
    city.walkableTriangles = Points(doc, "walkableTriangles");
    // Comes before the checks on triangles and lanes, because a list cut short by a bad element
    // would otherwise be blamed for its length instead of for that element.
    if (!problem.empty()) return refuse(problem);
    // The empty case needs its own test, since 0 % 3 is 0. Six points make two triangles; seven
    // leave one over and are refused.
    if (city.walkableTriangles.empty() || city.walkableTriangles.size() % 3 != 0) {
        return refuse("the walkable triangles must come in threes");
    }
    for (std::size_t i = 0; i < city.lanes.size(); ++i) {
        const CityLane& lane = city.lanes[i];
        // With four junctions, indices 0 to 3 pass and 4 is refused. Negative ones were already
        // ruled out by the lower limit of 0 when the lane was read.
        const auto n = static_cast<long long>(city.junctions.size());
        if (lane.points.size() < 2 || lane.from >= n || lane.to >= n) {
            return refuse("lane " + std::to_string(i) + " needs two points and known junctions");
        }
    }
    const JsonField values = Part(doc, "values");
    // Layer names are free, so the keys come from the raw JSON, and each value is then fetched
    // again as a JsonField to have its range checked. Without this object the map stays empty and
    // every Layer lookup gives -1.
    if (const std::optional<JsonField> layers = values.Find("layers");
        layers && layers->IsObject()) {
        for (const auto& item : layers->json().items()) {
            if (const std::optional<JsonField> layer = layers->Find(item.key())) {
                if (auto number = layer->Int(0, kMaxLayer)) {
                    city.values.layers[item.key()] = static_cast<int>(*number);
                }
            }
        }
    }
    ReadValues(values, city.values);
    // The values were read after the first look at the problem string, so it has to be looked at
    // again before the city is handed out.
    if (!problem.empty()) return refuse(problem);
    return city;
}

namespace {

// A cache of a file no run writes, keyed by its path and its whole text: a
// test that points the assets elsewhere, or rewrites the file between runs,
// reads it afresh, and nothing a run does can reach the next run through it
// (the city is handed out const). A refused file is not kept.
struct Read {
    std::string path;
    std::string text;
    std::shared_ptr<const CityData> city;
};

}  // namespace

std::shared_ptr<const CityData> ReadDefaultCity(std::string& problem) {
    // Nothing locks this entry, so calls must not overlap on different threads.
    static std::optional<Read> kept;
    const std::string path = AssetPath("city.json");
    std::string why;
    // The file is read on every call, even when the city is kept, because its text is part of the
    // key; a match saves only the parsing and checking.
    std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) {
        // Drops only the cache's own share: whoever still holds the earlier city keeps it alive.
        kept.reset();
        problem = "city: " + path + " " + why;
        return nullptr;
    }
    if (kept && kept->path == path && kept->text == *text) return kept->city;
    // Cleared before loading, so after a refusal the next call parses the text again and reports
    // the problem again.
    kept.reset();
    std::optional<CityData> loaded = LoadCityText(*text, path, &problem);
    if (!loaded) {
        problem = "city: " + problem;
        return nullptr;
    }
    // The text can be moved only now, because LoadCityText worked on a view of it; the city owns
    // its strings and keeps no reference into it.
    kept = Read{path, std::move(*text), std::make_shared<const CityData>(std::move(*loaded))};
    return kept->city;
}

// The local share ends on return, so the raw pointer lives on through the entry kept in
// ReadDefaultCity. It stays good until a later call there finds the path or text changed or the
// file unreadable, unless someone else holds a share.
const CityData* DefaultCity() {
    std::string problem;
    const std::shared_ptr<const CityData> city = ReadDefaultCity(problem);
    // Each scene that asks for a refused city tells why.
    if (!city) engine::Log::Error(problem);
    return city.get();
}

}  // namespace content
