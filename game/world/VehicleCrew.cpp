#include "game/world/VehicleCrew.h"

#include <string>

#include "game/world/SeatedBody.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"

void VehicleCrew::Seat() {
    if (driver) return;
    PoolManager* pools = PoolManager::Instance.get();
    engine::GameObject* seat = sitPoint.get();
    if (!pools || !seat) return;
    engine::GameObject* body = pools->GetObjectFromPool(key_);
    if (!body) return;
    driver = body;
    SeatedBody::Seat(*body, *seat);
}

void VehicleCrew::ThrowOut(bool isDestroyed) {
    // A body still lying beside the vehicle (the player got in again within
    // its return delay) is thrown again, with its alert and a second return.
    engine::GameObject* body = driver.get();
    if (!body) return;
    gameObject().engine().Service<engine::Signals>().Emit(DriverThrownOut{5.f});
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
    // driver on the seat is never taken by mistake. Of two returns started
    // for one body, the later finds it already back in its pool, or handed
    // out again and seated (even on this seat), and leaves body and seat as
    // they are: only a body still lying free in the street (no parent) is
    // given back.
    engine::Ref<engine::GameObject> body = driver;
    engine::Ref<VehicleCrew> self(this);
    PoolManager::PoolKey key = key_;
    Invoke("returnDriver" + std::to_string(++returns_), Delay, [self, body, key] {
        engine::GameObject* b = body.get();
        if (b && b->transform().parent()) return;
        if (b) {
            if (PoolManager* pools = PoolManager::Instance.get()) pools->ReturnObjectToPool(key, b);
        }
        if (VehicleCrew* crew = self.get(); crew && crew->driver == body) crew->driver.reset();
    });
}
