/*
 * Creation starts a routine that loads the "Controller" scene, polls once a frame until the load
 * is done and a GameManager is found, then activates Enviorment and fires In_IT.
 */
#include "game/EnviormentSceneLoadManager.h"

#include <memory>
#include <utility>

#include "game/GameManager.h"
#include "platform/engine/Engine.h"

void EnviormentSceneLoadManager::OnCreate() {
    LoadScene();
}

void EnviormentSceneLoadManager::OnEnable() {
    gameObject().engine().Scenes().UnloadUnusedAssets();
}

void EnviormentSceneLoadManager::LoadScene() {
    StartRoutine(SwitchScene("Controller"));
}

engine::Routine EnviormentSceneLoadManager::SwitchScene(std::string SceneName) {
    std::shared_ptr<engine::AsyncOperation> load =
        gameObject().engine().Scenes().LoadSceneAsync(SceneName, engine::LoadMode::Additive);
    while (!load->isDone()) co_await engine::NextFrame{};
    // Looked up afresh each frame: the manager registers when its object wakes.
    while (!GameManager::Instance()) co_await engine::NextFrame{};
    // Activated before the event, so In_IT's listeners run with Enviorment already switched on.
    if (Enviorment) Enviorment->SetActive(true);
    In_IT.Invoke();
}
