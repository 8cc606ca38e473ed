#include "content/CityGeometry.h"

#include <cmath>
#include <string>

#include "content/Assets.h"
#include "content/CityData.h"
#include "game/world/WaterRespawner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavMeshStore.h"
#include "platform/physics/BoxCollider.h"

namespace content {

nav::NavGeometry CityNavGeometry(const CityData& city) {
    nav::NavGeometry g;
    const auto& t = city.walkableTriangles;
    // The bound i + 2 skips an incomplete tail: of 7 points, two triangles are added and the last
    // point is left out.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) g.AddTriangle(t[i], t[i + 1], t[i + 2]);
    return g;
}

nav::NavMeshSettings CityNavSettings() {
    nav::NavMeshSettings s;
    s.cellSize = 0.5f;
    s.cellHeight = 0.25f;
    s.tileSize = 128;
    return s;
}

std::shared_ptr<nav::NavMesh> CityNavMesh(const CityData& city, const std::string* shippedBytes) {
    // A cache keyed by the walkable geometry's hash (the settings are fixed
    // above): whether loaded from the baked file, which is taken only when
    // its hashes match, or baked here, the mesh is the one that geometry
    // makes. A mesh only answers queries, so no run changes it for the next;
    // a failure is not kept, so each run that needs the mesh tells why.
    static std::uint64_t bakedFor = 0;
    static std::shared_ptr<nav::NavMesh> baked;
    nav::NavGeometry geometry = CityNavGeometry(city);
    if (!baked || bakedFor != geometry.Hash()) {
        std::string error;
        baked = nav::NavMeshStore::LoadOrBake(BesideAssetsPath("city.navmesh"), "city.navmesh",
                                              geometry, CityNavSettings(), nullptr, &error,
                                              shippedBytes);
        bakedFor = geometry.Hash();
        if (!baked) engine::Log::Error("city: no nav mesh (" + error + ")");
    }
    return baked;
}

void BuildCityGeometry(engine::Engine& e, engine::GameObject* root, const CityData& city) {
    const CityValues& v = city.values;
    glm::vec3 extent = city.boundsMax - city.boundsMin;

    engine::GameObject* ground = e.CreateObject("Ground", root);
    ground->SetLayer(v.Layer("Default"));
    glm::vec3 middle = (city.boundsMin + city.boundsMax) * 0.5f;
    ground->transform().SetPosition(glm::vec3(middle.x, -0.5f, middle.z));
    ground->AddComponent<physics::BoxCollider>(glm::vec3(extent.x + 40.f, 1.f, extent.z + 40.f));

    int n = 0;
    for (const CityBox& b : city.buildings) {
        engine::GameObject* o = e.CreateObject("Building" + std::to_string(n++));
        o->SetLayer(v.Layer("Buildings"));
        o->transform().SetPosition(b.center);
        o->AddComponent<physics::BoxCollider>(b.size);
    }

    // A ramp lies in a lane and rises along that lane's traffic: a car drives
    // up it, over the crest and down its back rather than off a wall, and the
    // cars' look-ahead looks through the ramp's layer, so none stops in front
    // of it.
    n = 0;
    for (const CityRamp& r : city.ramps) {
        const std::string name = "Ramp" + std::to_string(n++);
        const float run = r.size.z * std::cos(glm::radians(r.pitch));
        const glm::vec3 along{std::sin(glm::radians(r.heading)), 0.f,
                              std::cos(glm::radians(r.heading))};
        const struct {
            const char* part;
            glm::vec3 center;
            float heading;
        } slopes[] = {{"", r.center, r.heading},
                      {"Back", r.center + along * run, r.heading + 180.f}};
        for (const auto& slope : slopes) {
            engine::GameObject* o = e.CreateObject(name + slope.part);
            o->SetLayer(v.Layer("Ramp"));
            o->transform().SetPosition(slope.center);
            o->transform().SetEulerAngles(glm::vec3(-r.pitch, slope.heading, 0.f));
            o->AddComponent<physics::BoxCollider>(r.size);
        }
    }

    for (const CityWater& w : city.water) {
        engine::GameObject* o = e.CreateObject(w.name.empty() ? "Water" : w.name, root);
        o->SetLayer(v.Layer("Water"));
        o->transform().SetPosition(w.center);
        o->AddComponent<physics::BoxCollider>(w.size)->SetTrigger(true);
        o->AddComponent<WaterRespawner>()->Tags = v.waterTags;
    }
}

}  // namespace content
