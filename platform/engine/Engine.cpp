#include "platform/engine/Engine.h"

#include <cstdio>
#include <cstdlib>

// The engine's own lifetime: which engine is current, and a teardown that
// lets every component say goodbye while the services are still there.

namespace engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : options_(options), random_(options.seed) {
    previousCurrent_ = g_current;
    g_current = this;
    Log::SetStamp([this] { return std::pair<long long, double>(frameCount_, realTime()); });
    // The launch's own focus event, delivered with the first frame's services.
    Post([this] { NotifyFocus(app_.focused()); });
}

Engine::~Engine() {
    // Let components run their disable and destroy hooks while the engine and
    // its services are still whole.
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (o->Alive() && !o->transform().parent()) roots.push_back(o.get());
    }
    DestroyNow(roots);
    for (auto& s : routines_) {
        if (s->handle) s->handle.destroy();
        s->handle = {};
    }
    routines_.clear();
    objects_.clear();
    services_.clear();
    if (g_current == this) g_current = previousCurrent_;
    if (g_current) {
        Engine* e = g_current;
        Log::SetStamp([e] { return std::pair<long long, double>(e->frameCount_, e->realTime()); });
    } else {
        Log::SetStamp({});
    }
}

Engine& Engine::Current() {
    if (!g_current) {
        std::fputs("engine: no engine is running\n", stderr);
        std::abort();
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

}  // namespace engine
