/*
 * Keeps a rider on a traffic bike and reports thrown riders and wrecked vehicles as signals.
 * OnCreate hooks into the vehicle's events, SeatRider fills an empty seat from the pool, and
 * ThrowOffRider empties it again. The vehicle's Biker reference is the shared state that tells
 * whether the seat is taken.
 */
#include "game/world/TrafficBikeRider.h"
#include "game/GameData.h"

#include "game/PoolManager.h"
#include "game/ReturnToPool.h"
#include "game/world/SeatedBody.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"

void TrafficBikeRider::OnCreate() {
    // A vehicle assigned in the scene comes first, then one on the same object; with neither, no
    // handlers are attached.
    packages::TrafficVehicle* v = vehicle.get();
    if (!v) v = GetComponent<packages::TrafficVehicle>();
    if (!v) return;
    vehicle = v;
    // The handlers hold a reference instead of this, so an event raised after the component is
    // gone does nothing.
    engine::Ref<TrafficBikeRider> self(this);
    auto seat = [self] {
        if (TrafficBikeRider* r = self.get()) r->SeatRider();
    };
    v->OnInitialised.Add(seat);
    v->OnActivated.Add(seat);
    v->OnDeactivated.Add(seat);
    v->onDead.Subscribe([](packages::TrafficVehicle& dead) {
        // A street car or bike wrecked counts in the run's summary whether or
        // not a task manager takes its wreck.
        ++GameData::VehiclesWrecked;
        auto& signals = dead.gameObject().engine().Service<engine::Signals>();
        if (!signals.Emit(VehicleDied{dead.gameObject(), dead.IsBike})) {
            engine::Log::Debug("TrafficVehicle: no task manager for the wreck of " +
                               dead.gameObject().name());
        }
    });
    // The vehicle may have set itself up before this component woke.
    SeatRider();
}

void TrafficBikeRider::SeatRider() {
    packages::TrafficVehicle* v = vehicle.get();
    // The Biker test makes repeated calls harmless: three events and OnCreate all lead here, yet a
    // taken seat draws no second rider from the pool.
    if (!v || !v->IsBike || v->Biker) return;
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* seat = v->SitPoint.get();
    if (!pools || !seat) return;
    engine::GameObject* rider = pools->GetObjectFromPool(PoolManager::PoolKey::BikeDriver);
    if (!rider) return;
    v->Biker = rider;
    SeatedBody::Seat(*rider, *seat);
}

void TrafficBikeRider::ThrowOffRider() {
    packages::TrafficVehicle* v = vehicle.get();
    engine::GameObject* rider = v ? v->Biker.get() : nullptr;
    if (!rider) return;
    // The 5 is the alert amount, which PoliceManager adds to its points.
    gameObject().engine().Service<engine::Signals>().Emit(RiderThrownOff{5.f});
    // Detached first, so the rider no longer moves with the bike.
    rider->transform().SetParent(nullptr);
    if (engine::GameObject* off = v->BikerOffPosition.get())
        rider->transform().SetPosition(off->transform().position());
    if (auto* back = rider->GetComponent<ReturnToPool>()) back->ReturnObjectToPool();
    SeatedBody::Ragdoll(*rider);
    // Frees the seat, so the next SeatRider call can take a new rider.
    v->Biker.reset();
}
