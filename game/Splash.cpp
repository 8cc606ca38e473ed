/*
 * Waits SplashTime, then hands the move to the main menu over to the loading screen, which must
 * exist by then.
 */
#include "game/Splash.h"

#include "game/Loading.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void Splash::OnStart() {
    gameObject().engine().device().sleepTimeout = -1;
    Invoke("LoadMainMenu", SplashTime, [this] { LoadMainMenu(); });
}

void Splash::LoadMainMenu() {
    Loading* loading = Loading::Instance();
    if (!loading) {
        engine::Log::Debug("Splash: no loading screen; \"MainMenu\" not loaded");
        return;
    }
    // Started on the loading screen because the splash goes away with its scene while the load is
    // still running.
    loading->StartRoutine(loading->Laod("MainMenu"));
}
