#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"

namespace engine {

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
        owner_->engine().MarkLive(this);
        OnEnable();
    } else if (!enabled && live_) {
        live_ = false;
        owner_->engine().SyncStages(this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->engine().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) {
    owner_->engine().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    owner_->engine().StopRoutines(this);
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> call) {
    owner_->engine().AddInvoke(this, name, delay, -1, std::move(call));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> call) {
    owner_->engine().AddInvoke(this, name, delay, rate, std::move(call));
}
void Component::CancelInvoke(const std::string& name) {
    owner_->engine().CancelInvokes(this, &name);
}
void Component::CancelInvoke() {
    owner_->engine().CancelInvokes(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return owner_->engine().IsInvoking(this, &name);
}
bool Component::IsInvoking() const {
    return owner_->engine().IsInvoking(this, nullptr);
}

}  // namespace engine
