/*
 * Passes operating-system notices to components first and then to the app's own listeners; focus
 * goes out only when the app's account of it changes.
 */
#include "platform/engine/Engine.h"

// Operating-system notices (focus, pause, low memory) sent to components.

namespace engine {

void Engine::SetFocus(bool focused) {
    if (app_.SetPlayerAway(!focused)) NotifyFocus(app_.focused());
}

void Engine::CoverApp() {
    if (app_.Cover()) NotifyFocus(app_.focused());
}

void Engine::UncoverApp() {
    if (app_.Uncover()) NotifyFocus(app_.focused());
}

void Engine::NotifyFocus(bool focused) {
    Visit(StageCallback::Focus, false, [focused](Component& c) { c.OnFocus(focused); });
    app_.focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    // Set before the callbacks run. Unlike focus, a repeated value is not filtered out and is
    // delivered again.
    app_.paused_ = paused;
    Visit(StageCallback::Pause, false, [paused](Component& c) { c.OnPause(paused); });
    app_.pauseChanged.Invoke(paused);
}

void Engine::RaiseLowMemory() {
    Visit(StageCallback::LowMemory, false, [](Component& c) { c.OnLowMemory(); });
    app_.lowMemory.Invoke();
}

}  // namespace engine
