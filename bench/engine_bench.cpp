// The engine's own overhead: what a frame costs per component beyond the
// virtual call itself, and what waiting routines cost to poll and resume.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"

namespace {

class Ticker : public engine::Component {
  public:
    long long ticks = 0;

  protected:
    void OnFrame() override { ++ticks; }
};

// The floor: the same virtual per-frame call over a plain vector.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Tick() = 0;
};
struct PlainTicker : PlainBase {
    long long ticks = 0;
    void Tick() override { ++ticks; }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::MemoryPreferenceStore prefs;
    engine::Prefs::SetStore(&prefs);
    {
        engine::Engine eng;
        for (int i = 0; i < state.range(0); ++i) eng.CreateObject("t")->AddComponent<Ticker>();
        eng.Step();  // starts
        for (auto _ : state) eng.Step();
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& p : items) p->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

engine::Routine EveryFrame(long long* counter) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*counter;
    }
}

void BM_ResumeRoutines(benchmark::State& state) {
    engine::MemoryPreferenceStore prefs;
    engine::Prefs::SetStore(&prefs);
    {
        engine::Engine eng;
        auto* host = eng.CreateObject("host")->AddComponent<Ticker>();
        long long counter = 0;
        for (int i = 0; i < state.range(0); ++i) host->StartRoutine(EveryFrame(&counter));
        eng.Step();
        for (auto _ : state) eng.Step();
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_ResumeRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
