#pragma once

// The yardstick of the engine's and the city's frames: one virtual call per
// object over a plain vector of separately allocated objects of four types in
// shuffled order, which no compiler devirtualises. Shared so that a program
// judging a frame against it runs both in one process, under one load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace bench {

// Per-frame work of four shapes, shared by the plain objects and the
// components so that both loops do exactly the same.
struct Counter {
    long long ticks = 0;
    void Tick() { ++ticks; }
};
struct Mover {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0.5f, 0.f, -0.25f};
    void Tick() {
        for (int i = 0; i < 3; ++i) position[i] += velocity[i] * (1.f / 60.f);
    }
};
struct Timer {
    double left = 1e9;
    int fired = 0;
    void Tick() {
        left -= 1.0 / 60.0;
        if (left <= 0) ++fired;
    }
};
struct Hasher {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    void Tick() { state ^= state << 7, state ^= state >> 9; }
};

// The kinds of every slot, shuffled with a fixed seed.
inline std::vector<int> MixedKinds(int n) {
    std::vector<int> kinds(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) kinds[static_cast<std::size_t>(i)] = i % 4;
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(42));
    return kinds;
}

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Tick() = 0;
};
template <class Work>
struct Plain : PlainBase {
    Work work;
    void Tick() override { work.Tick(); }
};

inline std::unique_ptr<PlainBase> MakePlain(int kind) {
    switch (kind) {
        case 0:
            return std::make_unique<Plain<Counter>>();
        case 1:
            return std::make_unique<Plain<Mover>>();
        case 2:
            return std::make_unique<Plain<Timer>>();
        default:
            return std::make_unique<Plain<Hasher>>();
    }
}

inline void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int kind : MixedKinds(static_cast<int>(state.range(0)))) items.push_back(MakePlain(kind));
    for (auto _ : state) {
        for (auto& p : items) p->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace bench
