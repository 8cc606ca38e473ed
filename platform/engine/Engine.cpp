#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/engine/Text.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;

void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (GameObject* c : root->transform().children()) CollectSubtree(c, out);
}
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : options_(options), random_(options.seed) {
    previousCurrent_ = g_current;
    g_current = this;
    Log::SetStamp([this] { return std::pair<long long, double>(frameCount_, realTime()); });
}

Engine::~Engine() {
    // Let components run their disable and destroy hooks while the engine and
    // its services are still whole.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_) {
        if (!o->transform().parent()) roots.emplace_back(o.get());
    }
    for (auto& r : roots) {
        if (r) DestroyNow(r.get());
    }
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

// ---------------------------------------------------------------- objects

Scene& Engine::TargetScene() {
    int id = buildingSceneId_ ? buildingSceneId_ : activeSceneId_;
    if (Scene* s = SceneById(id)) return *s;
    scenes_.push_back(Scene{nextSceneId_++, "Untitled", false});
    activeSceneId_ = scenes_.back().id;
    return scenes_.back();
}

Scene* Engine::SceneById(int id) {
    for (auto& s : scenes_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) {
        go->transform().SetParent(parent, false);
    } else {
        go->sceneId_ = TargetScene().id;
    }
    return go;
}

GameObject* Engine::Instantiate(const Template& from, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
    BeginBuild();
    GameObject* root = CreateObject(from.name(), parent);
    from.Build(*root);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndBuild();
    return root;
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (buildDepth_ > 0 && --buildDepth_ == 0) CreateDeferred();
}

void Engine::CreateDeferred() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_ || !o->activeInHierarchy()) continue;
        bool pending = std::any_of(o->components_.begin(), o->components_.end(),
                                   [](auto& c) { return !c->created_; });
        if (pending) ActivateComponents(*o);
    }
}

void Engine::OnComponentAttached(Component* c) {
    components_.push_back(c);
    if (buildDepth_ > 0 || !c->owner_->activeInHierarchy()) return;
    c->created_ = true;
    c->OnCreate();
    if (!c->destroying_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy()) {
        MarkLive(c);
        c->OnEnable();
    }
}

void Engine::ActivateComponents(GameObject& object) {
    if (buildDepth_ > 0) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (o->destroyPending_ || !o->activeInHierarchy()) break;
            Component* c = o->components_[i].get();
            if (c->destroying_) continue;
            if (!c->created_) {
                c->created_ = true;
                c->OnCreate();
            }
            if (!c->destroying_ && c->enabled_ && !c->live_ && o->activeInHierarchy()) {
                MarkLive(c);
                c->OnEnable();
            }
        }
    }
}

void Engine::DeactivateComponents(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    SwitchOff(subtree);
}

// Switching an object off and destroying it both end its components'
// routines and take back their enable call.
void Engine::SwitchOff(const std::vector<GameObject*>& subtree) {
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    pendingDestroy_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroy_.push_back(component);
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    if (!persistentSceneId_) {
        scenes_.push_back(Scene{nextSceneId_++, "DontDestroyOnLoad", true});
        persistentSceneId_ = scenes_.back().id;
    }
    object->transform().root()->sceneId_ = persistentSceneId_;
}

void Engine::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    SwitchOff(subtree);
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            bool wasCreated = c->created_;
            c->destroying_ = true;
            if (wasCreated) c->OnDestroy();
            StopRoutines(c);
            CancelInvokes(c, nullptr);
        }
    }
    if (GameObject* p = object->transform().parent()) p->transform().DetachChild(object);
    object->transform().parent_ = nullptr;
    std::unordered_set<const GameObject*> doomed(subtree.begin(), subtree.end());
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->Kill();
            std::replace(components_.begin(), components_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        o->Kill();
    }
    std::erase_if(pendingDestroy_, [&](GameObject* g) { return doomed.count(g) > 0; });
    std::erase_if(objects_,
                  [&](const std::unique_ptr<GameObject>& g) { return doomed.count(g.get()) > 0; });
}

void Engine::FlushDestroyed() {
    while (!pendingComponentDestroy_.empty()) {
        auto batch = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : batch) {
            GameObject* o = c->owner_;
            if (!c->Alive()) continue;
            StopRoutines(c);
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (c->created_) c->OnDestroy();
            CancelInvokes(c, nullptr);
            c->Kill();
            std::replace(components_.begin(), components_.end(), c,
                         static_cast<Component*>(nullptr));
            std::erase_if(o->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    while (!pendingDestroy_.empty()) {
        GameObject* o = pendingDestroy_.front();
        DestroyNow(o);
    }
    std::erase(components_, nullptr);
}

GameObject* Engine::Find(const std::string& name) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->name() == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (!o->destroyPending_ && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    }
    return out;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder build) {
    sceneBuilders_[name] = std::move(build);
}

bool Engine::HasScene(const std::string& name) const {
    return sceneBuilders_.count(name) > 0;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->additive_ = mode == LoadMode::Additive;
    op->duration_ = options_.sceneLoadSeconds;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        op->progress_ = 1.f;
        op->done_ = true;
        return op;
    }
    loads_.push_back(op);
    return op;
}

void Engine::LoadScene(const std::string& name, LoadMode mode) {
    auto op = LoadSceneAsync(name, mode);
    op->immediate_ = true;
}

void Engine::LoadSceneNow(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->additive_ = mode == LoadMode::Additive;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    Activate(op);
}

void Engine::AdvanceSceneLoads() {
    if (loads_.empty()) return;
    auto op = loads_.front();
    if (!op->immediate_) {
        op->elapsed_ += unscaledDeltaTime_;
        op->progress_ = op->duration_ > 0
                            ? static_cast<float>(std::min(0.9, 0.9 * op->elapsed_ / op->duration_))
                            : 0.9f;
    }
    bool loaded = op->immediate_ || op->elapsed_ + kTimeEpsilon >= op->duration_;
    if (loaded && (op->allowActivation_ || op->immediate_)) {
        loads_.erase(loads_.begin());
        Activate(op);
    }
}

void Engine::UnloadScenes(bool keepPersistent) {
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_) {
        if (o->transform().parent()) continue;
        Scene* s = SceneById(o->sceneId_);
        if (keepPersistent && s && s->persistent) continue;
        roots.emplace_back(o.get());
    }
    for (auto& r : roots) {
        if (r) DestroyNow(r.get());
    }
    std::erase_if(scenes_, [&](const Scene& s) { return !(keepPersistent && s.persistent); });
    if (!keepPersistent) persistentSceneId_ = 0;
    activeSceneId_ = 0;
}

void Engine::Activate(const std::shared_ptr<AsyncOperation>& op) {
    auto builder = sceneBuilders_[op->sceneName_];
    LoadMode mode = op->additive_ ? LoadMode::Additive : LoadMode::Single;
    if (mode == LoadMode::Single) UnloadScenes(true);
    scenes_.push_back(Scene{nextSceneId_++, op->sceneName_, false});
    int id = scenes_.back().id;
    if (mode == LoadMode::Single || !SceneById(activeSceneId_)) activeSceneId_ = id;
    int outerBuilding = buildingSceneId_;
    buildingSceneId_ = id;
    BeginBuild();
    if (builder) builder(*this);
    buildingSceneId_ = outerBuilding;
    EndBuild();
    op->progress_ = 1.f;
    op->done_ = true;
    sceneLoaded.Invoke(op->sceneName_, mode);
    op->completed.Invoke();
}

std::string Engine::activeSceneName() const {
    for (auto& s : scenes_) {
        if (s.id == activeSceneId_) return s.name;
    }
    return "";
}

std::vector<std::string> Engine::loadedSceneNames() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) {
        if (!s.persistent) out.push_back(s.name);
    }
    return out;
}

bool Engine::IsSceneLoaded(const std::string& name) const {
    auto names = loadedSceneNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ---------------------------------------------------------------- frames

template <class F>
void Engine::ForEachLiveComponent(F&& fn, bool startedOnly) {
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->live_ || c->destroying_ || (startedOnly && !c->started_)) continue;
        fn(*c);
    }
}

void Engine::MarkLive(Component* c) {
    c->live_ = true;
    if (!c->started_) toStart_.emplace_back(c);
}

void Engine::RunStarts() {
    // Only components that went live unstarted are queued, so a steady frame
    // does not scan every component for starts. Creation order is kept.
    if (toStart_.empty()) return;
    auto batch = std::move(toStart_);
    toStart_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroying_) continue;
        if (!c->live_) continue;  // queued again when it goes live
        c->started_ = true;
        c->OnStart();
    }
}

void Engine::Step() {
    ++frameCount_;
    unscaledDeltaTime_ = options_.frameDelta;
    realNanos_ += std::llround(options_.frameDelta * 1e9);
    deltaTime_ = options_.frameDelta * timeScale_;
    gameTime_ += deltaTime_;
    clock_.Advance(options_.frameDelta);

    AdvanceSceneLoads();
    RunStarts();

    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime()) {
        fixedAccumulator_ -= fixedDeltaTime();
        ForEachLiveComponent([](Component& c) { c.OnFixedStep(); });
        RunStageHooks(Stage::FixedStep);
    }

    RunStageHooks(Stage::Services);
    DeliverPosted();

    ForEachLiveComponent([](Component& c) { c.OnFrame(); });

    ResumeRoutines(false);
    RunInvokes();

    RunStageHooks(Stage::Tweens);

    ForEachLiveComponent([](Component& c) { c.OnAfterFrame(); });

    ResumeRoutines(true);
    RunStageHooks(Stage::EndOfFrame);
    FlushDestroyed();
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::StepSeconds(double realSeconds) {
    double end = realTime() + realSeconds - kTimeEpsilon;
    while (realTime() < end) Step();
}

bool Engine::StepUntil(const std::function<bool()>& predicate, double limitSeconds) {
    double end = realTime() + limitSeconds;
    while (!predicate()) {
        if (realTime() >= end - kTimeEpsilon) return false;
        Step();
    }
    return true;
}

void Engine::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || std::isinf(scale)) {
        Log::Error("Time scale must be a finite number of zero or more, not " + ToText(scale));
        return;
    }
    timeScale_ = scale;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    return RoutineHandle(StartRoutineState(owner, std::move(routine)));
}

std::shared_ptr<RoutineState> Engine::StartRoutineState(Component* owner, Routine routine) {
    if (!routine) return nullptr;
    if (owner && (!owner->owner_->activeInHierarchy() || owner->destroying_)) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner->name() +
                   "' is inactive!");
        return nullptr;
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->owner = owner;
    state->id = ++routineSeq_;
    routines_.push_back(state);
    ResumeOne(state);
    return state;
}

void Engine::ResumeOne(const std::shared_ptr<RoutineState>& state) {
    if (state->done || !state->handle) return;
    state->running = true;
    state->wait = Wait{};
    state->handle.resume();
    state->running = false;
    if (state->handle.done()) state->done = true;
    if (state->done && state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.State();
    if (!s || s->done) return;
    s->done = true;
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
}

void Engine::StopRoutines(Component* owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& s = routines_[i];
        if (s->owner != owner || s->done) continue;
        s->done = true;
        if (!s->running && s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
    }
}

bool Engine::WaitOver(const RoutineState& s, bool endOfFrame) const {
    const Wait& w = s.wait;
    if (w.kind == Wait::Kind::EndOfFrame) return endOfFrame && w.sincePass < resumePass_;
    if (endOfFrame || w.sinceFrame >= frameCount_) return false;
    switch (w.kind) {
        case Wait::Kind::GameSeconds:
            return gameTime_ + kTimeEpsilon >= w.until;
        case Wait::Kind::RealSeconds:
            return realTime() + kTimeEpsilon >= w.until;
        case Wait::Kind::Until:
            return !w.predicate || w.predicate();
        case Wait::Kind::Async:
            return !w.operation || w.operation->isDone();
        case Wait::Kind::Child: {
            auto child = w.child.lock();
            return !child || child->done;
        }
        case Wait::Kind::None:
        case Wait::Kind::NextFrame:
        case Wait::Kind::EndOfFrame:
            return true;
    }
    return true;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    ++resumePass_;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (s->done || s->running || !WaitOver(*s, endOfFrame)) continue;
        ResumeOne(s);
    }
    std::erase_if(routines_,
                  [](const std::shared_ptr<RoutineState>& s) { return s->done && !s->running; });
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Component* owner, const std::string& name, double delay, double rate,
                       std::function<void()> call) {
    invokes_.push_back(
        Invocation{Ref<Component>(owner), name, gameTime_ + delay, rate, std::move(call)});
}

void Engine::CancelInvokes(Component* owner, const std::string* name) {
    for (auto& inv : invokes_) {
        if (inv.owner.get() == owner && (!name || inv.name == *name)) inv.cancelled = true;
    }
}

bool Engine::IsInvoking(const Component* owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.get() == owner && (!name || inv.name == *name);
    });
}

void Engine::RunInvokes() {
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (gameTime_ + kTimeEpsilon < invokes_[i].due) continue;
        auto call = invokes_[i].call;
        if (invokes_[i].rate > 0) {
            invokes_[i].due += invokes_[i].rate;
        } else {
            invokes_[i].cancelled = true;
        }
        if (call) call();
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

// ---------------------------------------------------------------- services

void Engine::PostAfter(double realSeconds, std::function<void()> call) {
    posted_.push_back(Posted{++postSeq_, frameCount_, realTime() + realSeconds, std::move(call)});
}

void Engine::DeliverPosted() {
    std::size_t n = posted_.size();
    std::vector<std::uint64_t> ran;
    for (std::size_t i = 0; i < n; ++i) {
        if (posted_[i].postedFrame >= frameCount_ || realTime() + kTimeEpsilon < posted_[i].due)
            continue;
        auto call = std::move(posted_[i].call);
        posted_[i].call = nullptr;
        ran.push_back(posted_[i].seq);
        if (call) call();
    }
    if (!ran.empty()) {
        std::erase_if(posted_, [&](const Posted& p) {
            return std::find(ran.begin(), ran.end(), p.seq) != ran.end();
        });
    }
}

std::uint64_t Engine::AddStageHook(Stage stage, std::function<void()> hook) {
    hooks_.push_back(Hook{++hookSeq_, stage, std::move(hook)});
    return hookSeq_;
}

void Engine::RemoveStageHook(std::uint64_t token) {
    // Only cleared here: a hook may remove itself while the stage runs.
    for (auto& h : hooks_) {
        if (h.token == token) h.call = nullptr;
    }
    hooksDirty_ = true;
}

void Engine::RunStageHooks(Stage stage) {
    // By index and without a copy: this runs several times every frame, and
    // hooks added while it runs join from the next stage on.
    std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hooks_[i].stage != stage || !hooks_[i].call) continue;
        auto call = hooks_[i].call;  // the vector may grow while it runs
        call();
    }
    if (hooksDirty_ && stage == Stage::EndOfFrame) {
        std::erase_if(hooks_, [](const Hook& h) { return !h.call; });
        hooksDirty_ = false;
    }
}

void Engine::SetFocus(bool focused) {
    app_.focused_ = focused;
    ForEachLiveComponent([focused](Component& c) { c.OnFocus(focused); }, false);
    app_.focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    app_.paused_ = paused;
    ForEachLiveComponent([paused](Component& c) { c.OnPause(paused); }, false);
    app_.pauseChanged.Invoke(paused);
}

void Engine::RaiseLowMemory() {
    ForEachLiveComponent([](Component& c) { c.OnLowMemory(); }, false);
    app_.lowMemory.Invoke();
}

}  // namespace engine
