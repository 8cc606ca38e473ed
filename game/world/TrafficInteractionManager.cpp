/*
 * Two scene signals drive this component: stepping into a vehicle's trigger records that vehicle
 * and points the player at its twin, and stepping out hides the button. GetInVehicle is the one
 * entry for both directions, with isInVehicle choosing between GetIn and GetOut. Each of these
 * places the arriving object from the departing one's transform, raises the manager's event before
 * the vehicle's own, and ends with Lock. GetOut works on the vehicle recorded in Vehicle, so
 * nothing here clears that reference.
 */
#include "game/world/TrafficInteractionManager.h"

#include <string>

#include <glm/glm.hpp>

#include "game/world/TrafficBikeRider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"
#include "platform/packages/Health.h"
#include "platform/packages/traffic/TrafficSystem.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Height added to a car's twin on the way in and taken off on the way out, so the two cancel: a
// street car at y 2.0 gives a twin at 2.65, which goes back to 2.0. Bikes swap without it.
constexpr float kCarLift = 0.65f;

// Keeps only the yaw, so a vehicle tilted at (10, 90, 5) hands over (0, 90, 0) and the arriving
// one stands level.
glm::quat Heading(const engine::Transform& t) {
    return engine::Transform::FromEuler(glm::vec3(0.f, t.eulerAngles().y, 0.f));
}

// Needs a Health on both objects, otherwise neither is touched. The event check comes after the
// new value is set, so it looks at the copied health.
void CopyHealth(engine::GameObject& from, engine::GameObject& to) {
    auto* source = from.GetComponent<packages::Health>();
    auto* target = to.GetComponent<packages::Health>();
    if (!source || !target) return;
    target->SetHealth(source->currentHealth());
    target->CheckHealthEvents();
}

}  // namespace

TrafficInteractionManager* TrafficInteractionManager::Instance() {
    return engine::FindInstance(instance);
}

void TrafficInteractionManager::OnCreate() {
    // The first manager created takes the slot, and a later one leaves it alone while it is held.
    if (!instance) instance = this;
    // Of several managers only the registered one swaps.
    using Entered = TrafficVehicleInteraction::PlayerEntered;
    engine::ConnectWhileRegistered<Entered>(
        instance, *this, [this](const Entered& e) { IsPlayerInTrigger(&e.vehicle); });
    engine::ConnectWhileRegistered<TrafficVehicleInteraction::PlayerLeft>(
        instance, *this, [this](const auto&) { PlayerExitFromTrigger(); });
}

// Null means there is nothing to swap to, and callers stop there. With three Vehicles, index -1 or
// 3 is logged and gives null; an empty slot within range gives null without a log line.
packages::EnterExitVehicle* TrafficInteractionManager::TwinOf(
    const TrafficVehicleInteraction& v) const {
    if (v.VehicleIndex < 0 || v.VehicleIndex >= static_cast<int>(Vehicles.size())) {
        engine::Log::Debug("TrafficInteractionManager: no drivable twin at index " +
                           std::to_string(v.VehicleIndex));
        return nullptr;
    }
    // The range check must come first, since a negative index cast to size_t would become a huge
    // one.
    return Vehicles[static_cast<std::size_t>(v.VehicleIndex)].get();
}

void TrafficInteractionManager::IsPlayerInTrigger(TrafficVehicleInteraction* vehicle) {
    if (!vehicle) return;
    Vehicle = vehicle;
    if (engine::GameObject* button = GetInOutButton.get()) button->SetActive(true);
    packages::EnterExitVehicle* twin = TwinOf(*vehicle);
    if (!twin) return;
    if (packages::EnterExitPlayer* p = SwapPlayer.get()) p->SetTargetVehicle(twin);
    // Only a car's follow camera takes its height and distance from the twin here; a bike's camera
    // is given its target in GetIn.
    if (!vehicle->isBike) {
        if (packages::CarCamera* cam = twin->followCamera.get()) {
            cam->height = twin->CameraHeight;
            cam->distance = twin->CameraDistance;
        }
    }
}

// Vehicle stays set, because the player may be sitting in its twin and GetOut still has to find
// the street vehicle.
void TrafficInteractionManager::PlayerExitFromTrigger() {
    if (engine::GameObject* button = GetInOutButton.get()) button->SetActive(false);
}

void TrafficInteractionManager::GetInVehicle() {
    GameEnterExitManager* swap = SwapManager.get();
    // Lock clears this flag after a swap, so further calls do nothing until it is set again.
    if (!swap || !swap->canGetInVehicle) return;
    TrafficVehicleInteraction* v = Vehicle.get();
    if (!v) {
        engine::Log::Debug("TrafficInteractionManager: no vehicle to swap");
        return;
    }
    packages::EnterExitVehicle* twin = TwinOf(*v);
    if (!twin) return;
    if (isInVehicle) {
        GetOut(*v, *twin);
    } else {
        GetIn(*v, *twin);
    }
}

// Called at the end of both swaps. The flag is cleared between the two calls on the swap manager,
// so keep the three steps in this order.
void TrafficInteractionManager::Lock() {
    if (GameEnterExitManager* swap = SwapManager.get()) {
        swap->Interact();
        swap->canGetInVehicle = false;
        swap->Enableinteraction();
    }
}

void TrafficInteractionManager::GetIn(TrafficVehicleInteraction& v,
                                      packages::EnterExitVehicle& twin) {
    engine::GameObject* street = v.StreetVehicle();
    engine::Transform& t = twin.transform();
    GettingIn.Invoke();
    if (v.IsTrafficVehicle) {
        packages::TrafficVehicle* traffic = v.TrafficVehicle.get();
        bool bike = traffic && traffic->IsBike;
        if (bike) {
            // The rider is thrown off while the street bike is still in place, before it is handed
            // to the traffic system below.
            if (auto* rider = street->GetComponent<TrafficBikeRider>()) rider->ThrowOffRider();
            t.SetPosition(street->transform().position());
            if (packages::BikeCamera* cam = m_BikeCamera.get()) cam->target = &twin.gameObject();
        } else {
            t.SetPosition(street->transform().position() + glm::vec3(0.f, kCarLift, 0.f));
        }
        if (packages::EnterExitPlayer* p = SwapPlayer.get()) p->SetTargetVehicle(&twin);
        CopyHealth(*street, twin.gameObject());
        t.SetRotation(Heading(street->transform()));
        v.GettingInCar.Invoke();
        // Position, health and heading have all been read from the street vehicle by now, so it
        // can be given up.
        if (traffic) gameObject().engine().Service<packages::TrafficSystem>().Deactivate(traffic);
    } else {
        if (packages::EnterExitPlayer* p = SwapPlayer.get()) p->SetTargetVehicle(&twin);
        if (v.isBike) {
            t.SetPosition(street->transform().position());
            if (packages::BikeCamera* cam = m_BikeCamera.get()) cam->target = &twin.gameObject();
        } else {
            t.SetPosition(street->transform().position() + glm::vec3(0.f, kCarLift, 0.f));
        }
        t.SetRotation(Heading(street->transform()));
        v.GettingInCar.Invoke();
        // A parked vehicle does not belong to the traffic system; it is only hidden, and GetOut
        // shows it again.
        street->SetActive(false);
    }
    // The twin is switched on only after it has been placed and turned, so it does not appear at
    // its old spot.
    twin.gameObject().SetActive(true);
    isInVehicle = true;
    Lock();
}

void TrafficInteractionManager::GetOut(TrafficVehicleInteraction& v,
                                       packages::EnterExitVehicle& twin) {
    engine::GameObject* street = v.StreetVehicle();
    engine::Transform& t = twin.transform();
    GettingOut.Invoke();
    if (v.IsTrafficVehicle) {
        packages::TrafficVehicle* traffic = v.TrafficVehicle.get();
        bool bike = traffic && traffic->IsBike;
        street->transform().SetPosition(t.position() - glm::vec3(0.f, bike ? 0.f : kCarLift, 0.f));
        if (traffic) {
            // Made kinematic while still switched off, so forces do not push the vehicle once it
            // is active again.
            if (physics::Rigidbody* rb = traffic->rb.get()) rb->SetKinematic(true);
        }
        CopyHealth(twin.gameObject(), *street);
        street->transform().SetRotation(Heading(t));
        v.GettingOutFromCar.Invoke();
        twin.gameObject().SetActive(false);
        street->SetActive(true);
    } else {
        street->transform().SetPosition(t.position() -
                                        glm::vec3(0.f, v.isBike ? 0.f : kCarLift, 0.f));
        street->transform().SetRotation(Heading(t));
        street->SetActive(true);
        v.GettingOutFromCar.Invoke();
        twin.gameObject().SetActive(false);
    }
    isInVehicle = false;
    Lock();
}
