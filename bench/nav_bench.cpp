// Navigation costs: baking the city's nav mesh from a square kilometre of
// streets, and the queries the AI makes on it (nearest walkable point, a path
// on foot across town).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/nav/NavMesh.h"

namespace {

// A square kilometre of streets: 11 by 11 streets 100 m apart, each 16 m
// wide (carriageway and pavements), crossing at junctions; the blocks
// between them are buildings, not walkable. A ramp climbs to a raised square
// in one block, so the mesh has height as well.
nav::NavGeometry City() {
    nav::NavGeometry g;
    const float half = 8.f;
    for (int i = 0; i <= 10; ++i) {
        const float c = static_cast<float>(i) * 100.f;
        // Streets running north, cut at every junction so triangles stay
        // the size of a block.
        for (int j = 0; j < 10; ++j) {
            const float a = static_cast<float>(j) * 100.f + half, b = a + 100.f - 2.f * half;
            g.AddQuad({c - half, a}, {c + half, b}, 0.f);
            g.AddQuad({a, c - half}, {b, c + half}, 0.f);
        }
        for (int j = 0; j <= 10; ++j) {
            const float d = static_cast<float>(j) * 100.f;
            g.AddQuad({c - half, d - half}, {c + half, d + half}, 0.f);  // the junction
        }
    }
    // The ramp and the square it leads to, in the block at (450, 450).
    g.AddTriangle({420, 0, 408}, {440, 0, 408}, {440, 3, 440});
    g.AddTriangle({420, 0, 408}, {440, 3, 440}, {420, 3, 440});
    g.AddQuad({420, 440}, {480, 490}, 3.f);
    return g;
}

void BM_NavMeshBuild_City1km(benchmark::State& state) {
    const nav::NavGeometry city = City();
    nav::NavMeshSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.f;
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = nav::NavMesh::Build(city, settings);
        if (!mesh) {
            state.SkipWithError("no mesh");
            return;
        }
        polys = mesh->polygonCount();
        tiles = mesh->tileCount();
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["tiles"] = tiles;
    state.counters["polygons"] = polys;
    state.counters["triangles"] = static_cast<double>(city.triangleCount());
}
// Cell size in centimetres: the default 30 and a coarser 50.
BENCHMARK(BM_NavMeshBuild_City1km)->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshLoadBaked_City1km(benchmark::State& state) {
    const nav::NavGeometry city = City();
    const nav::NavMeshSettings settings;
    auto mesh = nav::NavMesh::Build(city, settings);
    const auto bytes = mesh->Save();
    const auto gh = city.Hash(), sh = settings.Hash();
    for (auto _ : state) {
        // The check against the city costs a hash of its geometry as well.
        auto loaded = nav::NavMesh::Load(bytes, city.Hash() == gh ? gh : 0, sh);
        benchmark::DoNotOptimize(loaded.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_NavMeshLoadBaked_City1km)->Unit(benchmark::kMillisecond);

class CityQueries : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        if (!mesh) mesh = nav::NavMesh::Build(City(), {});
    }
    static std::unique_ptr<nav::NavMesh> mesh;
};
std::unique_ptr<nav::NavMesh> CityQueries::mesh;

BENCHMARK_DEFINE_F(CityQueries, SamplePosition)(benchmark::State& state) {
    nav::NavMeshHit hit;
    float x = 0.f;
    for (auto _ : state) {
        // Points all over town, most of them inside blocks.
        x = x > 990.f ? 3.f : x + 37.f;
        benchmark::DoNotOptimize(mesh->SamplePosition({x, 0, 1000.f - x}, 10.f, hit));
    }
}
BENCHMARK_REGISTER_F(CityQueries, SamplePosition);

BENCHMARK_DEFINE_F(CityQueries, PathAcrossTown)(benchmark::State& state) {
    nav::NavMeshPath path;
    for (auto _ : state) {
        mesh->CalculatePath({0, 0, 0}, {1000, 0, 1000}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK_REGISTER_F(CityQueries, PathAcrossTown);

BENCHMARK_DEFINE_F(CityQueries, PathAcrossABlock)(benchmark::State& state) {
    nav::NavMeshPath path;
    for (auto _ : state) {
        mesh->CalculatePath({100, 0, 100}, {200, 0, 150}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK_REGISTER_F(CityQueries, PathAcrossABlock);

}  // namespace

BENCHMARK_MAIN();
