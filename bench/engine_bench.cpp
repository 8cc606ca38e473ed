// The engine's own overhead, each figure beside the yardstick it is judged
// against:
//   BM_PlainVirtualLoop   the floor: one virtual call per object over a plain
//                         vector of separately allocated objects of several
//                         types in mixed order, which no compiler devirtualises
//   BM_EngineFrame        one whole engine frame over the same work done by
//                         components (aim: within 1.5x of the floor)
//   BM_EmptyFrame         a frame with nothing in it: the fixed cost every
//                         frame pays before any component is called
//   BM_IdleComponents     10,000 components, of which 1% have a per-frame
//                         callback (aim: under 1 us a frame)
//   BM_BuildAndTearDown   a single-mode scene load building N objects and the
//                         next one destroying them (aim: linear in N)
//   BM_ResumeRoutines     routines waiting a frame, polled and resumed
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/PlainVirtualLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"

namespace {

using bench::Counter;
using bench::Hasher;
using bench::MixedKinds;
using bench::Mover;
using bench::Timer;

template <class Work>
class Ticking : public engine::Component {
  public:
    Work work;

  protected:
    void OnFrame() override { work.Tick(); }
};

// A component with state but no per-frame work, like most of a city's.
class Idle : public engine::Component {
  public:
    int health = 100;
};

void AddTicking(engine::GameObject* go, int kind) {
    switch (kind) {
        case 0:
            go->AddComponent<Ticking<Counter>>();
            break;
        case 1:
            go->AddComponent<Ticking<Mover>>();
            break;
        case 2:
            go->AddComponent<Ticking<Timer>>();
            break;
        default:
            go->AddComponent<Ticking<Hasher>>();
            break;
    }
}

// An engine with an in-memory preference store, for one benchmark.
struct Bench {
    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<engine::Engine> eng;
    Bench() {
        engine::Prefs::SetStore(&prefs);
        eng = std::make_unique<engine::Engine>();
    }
    ~Bench() {
        eng.reset();
        engine::Prefs::SetStore(nullptr);
    }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    bench::PlainVirtualLoop(state);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

void BM_EngineFrame(benchmark::State& state) {
    Bench b;
    for (int kind : MixedKinds(static_cast<int>(state.range(0))))
        AddTicking(b.eng->CreateObject("t"), kind);
    b.eng->Step();  // starts
    for (auto _ : state) b.eng->Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000);

void BM_EmptyFrame(benchmark::State& state) {
    Bench b;
    b.eng->Step();
    for (auto _ : state) b.eng->Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_IdleComponents(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    std::vector<int> kinds = MixedKinds(n);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = b.eng->CreateObject("c");
        if (i % 100 == 0) {
            AddTicking(go, kinds[static_cast<std::size_t>(i)]);
        } else {
            go->AddComponent<Idle>();
        }
    }
    b.eng->Step();
    for (auto _ : state) b.eng->Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleComponents)->Arg(10000);

// Each object has a ticking component and an idle one; one in ten also has a
// child and, from its creation on, a routine and a repeating delayed call, as
// a pedestrian's periodic checks would.
engine::Routine Patrol() {
    for (;;) co_await engine::WaitSeconds{1.0};
}

class Pedestrian : public engine::Component {
  public:
    explicit Pedestrian(bool checks) : checks_(checks) {}

  protected:
    void OnCreate() override {
        if (!checks_) return;
        InvokeRepeating("check", 1.0, 1.0, [] {});
        StartRoutine(Patrol());
    }

  private:
    bool checks_;
};

void BM_BuildAndTearDown(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    std::vector<int> kinds = MixedKinds(n);
    b.eng->Scenes().RegisterScene("City", [n, &kinds](engine::Engine& e) {
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = e.CreateObject("p");
            AddTicking(go, kinds[static_cast<std::size_t>(i)]);
            go->AddComponent<Pedestrian>(i % 10 == 0);
            if (i % 10 == 0) e.CreateObject("hat", go);
        }
    });
    b.eng->Scenes().RegisterScene("Empty", [](engine::Engine&) {});
    for (auto _ : state) {
        b.eng->Scenes().LoadSceneNow("City");
        b.eng->Step();
        b.eng->Scenes().LoadSceneNow("Empty");
        b.eng->Step();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_BuildAndTearDown)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

engine::Routine EveryFrame(long long* counter) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*counter;
    }
}

void BM_ResumeRoutines(benchmark::State& state) {
    Bench b;
    auto* host = b.eng->CreateObject("host")->AddComponent<Idle>();
    long long counter = 0;
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(EveryFrame(&counter));
    b.eng->Step();
    for (auto _ : state) b.eng->Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
