#include "game/world/VehicleCrew.h"

#include <string>

#include "game/world/PoliceManager.h"
#include "game/world/SeatedBody.h"
#include "platform/engine/Log.h"

void VehicleCrew::Seat() {
    if (driver) return;
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* seat = sitPoint.get();
    if (!pools || !seat) return;
    engine::GameObject* body = pools->GetObjectFromPool(key_);
    if (!body) return;
    driver = body;
    SeatedBody::Seat(*body, *seat);
    seated_ = true;
}

void VehicleCrew::ThrowOut(bool isDestroyed) {
    engine::GameObject* body = driver.get();
    // Only a seated driver is thrown: a body already lying beside the vehicle
    // (the player got in again within its return delay) is left where it is
    // and keeps the one return it has.
    if (!body || !seated_) return;
    seated_ = false;
    if (PoliceManager* police = PoliceManager::Instance()) police->AddToAlert(5);
    if (engine::GameObject* spot = handleTrigger.get())
        body->transform().SetPosition(spot->transform().position());
    SeatedBody::Ragdoll(*body);
    SeatedBody::Scream(*body, deathSoundClips, who_);
    body->transform().SetParent(nullptr);
    ScheduleReturn(isDestroyed ? 0.01f : 5.f);
}

void VehicleCrew::ScheduleReturn(float Delay) {
    // A delayed call, not a routine: the vehicle may be switched off (given
    // back to its pool, hidden for a swap) before the delay ends, and the
    // body must still go back. The call holds the body it threw, so a later
    // driver on the seat is never taken by mistake.
    engine::Ref<engine::GameObject> body = driver;
    engine::Ref<VehicleCrew> self(this);
    PoolManager::PoolKey key = key_;
    Invoke("returnDriver" + std::to_string(++returns_), Delay, [self, body, key] {
        engine::GameObject* b = body.get();
        if (b) {
            if (PoolManager* pools = PoolManager::Instance.get()) pools->ReturnObjectToPool(key, b);
        }
        if (VehicleCrew* crew = self.get(); crew && crew->driver == body) {
            crew->driver.reset();
            crew->seated_ = false;
        }
    });
}
