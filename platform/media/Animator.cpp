/*
 * Records what the game asks of a character's animation: parameters, the state on each layer and a
 * log of plays. The parameter setters and Play check names against the controller and report
 * unknown ones through Declared, while getters read the stored values and fall back to zero, false
 * or empty. OnFrame advances the clocks of the layers, and SetRagdoll switches a hierarchy between
 * animators and physics.
 */
#include "platform/media/Animator.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace media {

// Values stored earlier stay; only later calls are checked against the new controller.
void Animator::SetController(AnimatorController controller) {
    controller_ = std::move(controller);
    hasController_ = true;
}

bool Animator::Declared(const std::set<std::string>& names, const std::string& name,
                        const char* kind) const {
    // Without a controller there is nothing to check against, so any name passes.
    if (!hasController_ || names.count(name)) return true;
    // insert reports true only the first time, so a wrong name set every frame is logged once. The
    // kind in the key keeps a trigger and a float of the same name apart.
    if (warned_.insert(std::string(kind) + ":" + name).second) {
        engine::Log::Error("Animator on '" + this->name() + "' has no " + kind + " '" + name + "'");
    }
    return false;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Declared(controller_.floats, name, "float parameter")) floats_[name] = value;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Declared(controller_.bools, name, "bool parameter")) bools_[name] = value;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Declared(controller_.ints, name, "int parameter")) ints_[name] = value;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}
void Animator::SetTrigger(const std::string& name) {
    if (Declared(controller_.triggers, name, "trigger")) triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}
bool Animator::GetTrigger(const std::string& name) const {
    return triggers_.count(name) > 0;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (hasController_) {
        auto it = controller_.states.find(layer);
        if (it == controller_.states.end() || !it->second.count(state)) {
            // Called for its log alone, as nothing is in an empty set. The inner quotes pair with
            // those Declared adds: no state 'run' on layer '2'.
            Declared({}, state + "' on layer '" + std::to_string(layer), "state");
            return;
        }
    }
    // The layer is created by its first Play; playing the same state again restarts its clock.
    Layer& l = layers_[layer];
    l.state = state;
    l.time = 0.f;
    plays_.push_back({state, layer, normalizedTime, gameObject().engine().Time().frameCount()});
}

std::string Animator::currentState(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? std::string() : it->second.state;
}

float Animator::stateTime(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0.f : it->second.time;
}

void Animator::OnFrame() {
    const float dt = static_cast<float>(gameObject().engine().Time().deltaTime());
    for (auto& [index, layer] : layers_) {
        if (!layer.state.empty()) layer.time += dt;
    }
}

void Animator::SetRagdoll(engine::GameObject& root, bool on) {
    for (Animator* a : root.GetComponentsInChildren<Animator>(true)) a->SetEnabled(!on);
    for (physics::Rigidbody* rb : root.GetComponentsInChildren<physics::Rigidbody>(true)) {
        // Both flags are the opposite of on: a limp body is neither kinematic nor kept from
        // rotating.
        rb->SetKinematic(!on);
        rb->SetFreezeRotation(!on);
    }
    for (physics::Collider* c : root.GetComponentsInChildren<physics::Collider>(true))
        c->SetEnabled(true);
}

// One kinematic body is enough to say no, and so is having no bodies at all.
bool Animator::IsRagdoll(const engine::GameObject& root) {
    auto bodies = root.GetComponentsInChildren<physics::Rigidbody>(true);
    if (bodies.empty()) return false;
    for (physics::Rigidbody* rb : bodies) {
        if (rb->isKinematic()) return false;
    }
    return true;
}

}  // namespace media
