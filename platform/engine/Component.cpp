#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// One pool per size, in steps of 16 bytes up to kLargest; larger components
// come from the heap. A freed slot is reused by the next component of its
// size. Slabs are kept for the life of the program. The engine is single-
// threaded, and so is this.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kSlabBytes = 64 * 1024;

// The link lives in the freed slot's own bytes, so the list costs no memory; even the smallest
// slot, 16 bytes, has room for it.
struct FreeSlot {
    FreeSlot* next;
};
struct SizePool {
    FreeSlot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};
SizePool g_pools[kLargest / kStep + 1];

}  // namespace

void* Component::operator new(std::size_t size) {
    if (kSanitized || size > kLargest) return ::operator new(size);
    // Rounds up to whole steps: 40 bytes gives 55 / 16 = 3, so pool 3 with 48-byte slots.
    const std::size_t steps = (size + kStep - 1) / kStep;
    SizePool& pool = g_pools[steps];
    if (FreeSlot* slot = pool.free) {
        pool.free = slot->next;
        return slot;
    }
    const std::size_t bytes = steps * kStep;
    // A tail too short for one slot is abandoned. With 48-byte slots a slab holds 1365 and leaves
    // 16 bytes.
    if (pool.next == nullptr || static_cast<std::size_t>(pool.end - pool.next) < bytes) {
        pool.next = static_cast<char*>(::operator new(kSlabBytes));
        pool.end = pool.next + kSlabBytes;
    }
    void* p = pool.next;
    pool.next += bytes;
    return p;
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (kSanitized || size > kLargest) {
        ::operator delete(p);
        return;
    }
    // The size must lead to the pool that served the allocation; the virtual destructor makes
    // delete pass the concrete type's size.
    SizePool& pool = g_pools[(size + kStep - 1) / kStep];
    pool.free = ::new (p) FreeSlot{pool.free};
}

namespace {

// "MainMenu", "ui::Text": the class as its source names it.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void LogThrown(const Component* component, std::string_view callback) noexcept {
    try {
        std::string what;
        try {
            throw;
        } catch (const std::exception& e) {
            what = TypeName(typeid(e)) + ": " + e.what();
        } catch (...) {
            what = "an exception of unknown type";
        }
        std::string where;
        const Engine* engine = Engine::CurrentOrNull();
        if (component && engine && engine->Objects().Holds(component) && component->Alive()) {
            where = TypeName(typeid(*component)) + "." + std::string(callback) + " of '" +
                    component->name() + "'";
        } else {
            where = callback;
        }
        Log::Error("Exception in " + where + ": " + what);
    } catch (...) {
        // Out of memory while telling of it: the exception still goes no further.
    }
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && created_ && !destroying_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!created_ || destroying_ || !owner_->activeInHierarchy()) return;
    if (enabled && !live_) {
        owner_->engine().Objects().MarkLive(this);
        CallGuarded(this, "OnEnable", [this] { OnEnable(); });
    } else if (!enabled && live_) {
        live_ = false;
        owner_->engine().Objects().SyncStages(this);
        CallGuarded(this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->engine().Scheduler().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) {
    owner_->engine().Scheduler().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    owner_->engine().Scheduler().StopRoutines(this);
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> call) {
    owner_->engine().Scheduler().AddInvoke(this, name, delay, -1, std::move(call));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> call) {
    owner_->engine().Scheduler().AddInvoke(this, name, delay, rate, std::move(call));
}
void Component::CancelInvoke(const std::string& name) {
    owner_->engine().Scheduler().CancelInvokes(this, &name);
}
void Component::CancelInvoke() {
    owner_->engine().Scheduler().CancelInvokes(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return owner_->engine().Scheduler().IsInvoking(this, &name);
}
bool Component::IsInvoking() const {
    return owner_->engine().Scheduler().IsInvoking(this, nullptr);
}

}  // namespace engine
