/*
 * Swaps the player between walking and driving, and relays the package's enter and exit events to
 * the scene's own handlers. OnStart subscribes to both events and sends them through Gate, which
 * shares one clock, waitTime, between them; OnFrame advances that clock. Interact does the swap
 * itself and is not held back by the clock.
 */
#include "game/world/GameEnterExitManager.h"

#include "game/BGMusicManager.h"
#include "platform/engine/Engine.h"
#include "platform/packages/enterexit/EnterExitPlayer.h"

void GameEnterExitManager::OnStart() {
    packages::EnterExitManager::OnStart();
    // The handlers hold a Ref and look it up when called, so an event that comes after this
    // manager is gone does nothing.
    engine::Ref<GameEnterExitManager> self(this);
    onPlayerEntered.Subscribe([self](packages::EnterExitPlayer&, packages::EnterExitVehicle&) {
        if (GameEnterExitManager* m = self.get()) m->Gate(m->OnPlayerEnteredVehicle);
    });
    onPlayerExited.Subscribe([self](packages::EnterExitPlayer&, packages::EnterExitVehicle&) {
        if (GameEnterExitManager* m = self.get()) m->Gate(m->OnPlayerExitedVehicle);
    });
}

void GameEnterExitManager::Gate(const engine::SceneEvent& handlers) {
    // An event that comes too early is dropped, not queued, and does not restart the wait: after
    // an entry, an exit 0.4 s later is lost, one 1.2 s later runs. The starting value of 5 lets
    // the first event through.
    if (waitTime < 1.f) return;
    waitTime = 0.f;
    handlers.Invoke();
}

void GameEnterExitManager::OnFrame() {
    waitTime += static_cast<float>(engine::Time::delta());
    packages::EnterExitManager::OnFrame();
}

void GameEnterExitManager::Interact() {
    packages::EnterExitPlayer* p = activePlayer();
    if (!p) return;
    BGMusicManager* music = m_BgMusicManager.get();
    if (!p->isInVehicle() && p->targetVehicle()) {
        if (music) music->ChangeToCarBg();
        GetIn(*p->targetVehicle());
        if (engine::GameObject* o = PlayerControls.get()) o->SetActive(false);
        if (engine::GameObject* o = CarControls.get()) o->SetActive(true);
    } else {
        if (music) music->ChangeToOrignalBG();
        if (engine::GameObject* o = PlayerControls.get()) o->SetActive(true);
        if (engine::GameObject* o = CarControls.get()) o->SetActive(false);
        GetOut();
    }
}

void GameEnterExitManager::Enableinteraction() {
    StartRoutine(EnableAfter());
}

engine::Routine GameEnterExitManager::EnableAfter() {
    co_await engine::WaitSeconds{1.0};
    canGetInVehicle = true;
}
