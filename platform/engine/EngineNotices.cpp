#include "platform/engine/Engine.h"

// Operating-system notices (focus, pause, low memory) sent to components.

namespace engine {

void Engine::SetFocus(bool focused) {
    app_.focused_ = focused;
    ForEachLiveComponent([focused](Component& c) { c.OnFocus(focused); }, false);
    app_.focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    app_.paused_ = paused;
    ForEachLiveComponent([paused](Component& c) { c.OnPause(paused); }, false);
    app_.pauseChanged.Invoke(paused);
}

void Engine::RaiseLowMemory() {
    ForEachLiveComponent([](Component& c) { c.OnLowMemory(); }, false);
    app_.lowMemory.Invoke();
}

}  // namespace engine
