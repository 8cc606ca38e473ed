/*
 * Turns physics trigger contacts into scene signals, so the vehicle needs no link to whoever
 * handles the swap. Colliders not tagged "Player" are ignored on both enter and exit.
 */
#include "game/world/TrafficVehicleInteraction.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signals.h"

engine::GameObject* TrafficVehicleInteraction::StreetVehicle() const {
    // A linked traffic vehicle wins over the hierarchy, so its own object is returned even when it
    // sits under some other parent.
    if (packages::TrafficVehicle* t = TrafficVehicle.get()) return &t->gameObject();
    // A parked vehicle: the trigger sits on the vehicle's root or one of
    // its children.
    return gameObject().transform().root();
}

void TrafficVehicleInteraction::OnTriggerEnter(engine::GameObject& other) {
    if (other.tag() != "Player") return;
    gameObject().engine().Service<engine::Signals>().Emit(PlayerEntered{*this});
}

void TrafficVehicleInteraction::OnTriggerExit(engine::GameObject& other) {
    if (other.tag() != "Player") return;
    gameObject().engine().Service<engine::Signals>().Emit(PlayerLeft{});
}
