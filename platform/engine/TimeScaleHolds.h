#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {

// The panels that stop or slow the game, each holding the time scale while it
// is open. Opening one sets its scale; closing one gives the game the scale of
// the latest one still open beneath it, and when none is, the scale found
// when the first of them opened. Two panels open at once (a pause over a
// mission's objective, a phone over a pause, the fail panel coming up over a
// pause) so never leave the game running under one that should stop it.
class TimeScaleHolds : public EngineService {
  public:
    explicit TimeScaleHolds(Engine& engine) : engine_(engine) {}

    // Sets the scale, and remembers it for the panel (on top of every other
    // hold; a panel that holds already moves up with its new scale). Without a
    // panel the scale is only set.
    void Hold(GameObject* panel, float scale);
    // Drops the panel's hold and applies the one left on top, or the scale
    // found before the holds began. Holds whose panel has gone or is no
    // longer shown are dropped on the way. A panel that held nothing, with
    // nothing else held, sets the full speed.
    void Release(GameObject* panel);
    // For a scene about to be left: forgets the holds of its panels, and the
    // next scene starts at full speed, unless a panel kept across loads (an
    // SDK dialog) still holds; closing that one then gives full speed.
    void LeaveScene();
    // Drops the holds whose panel has gone or is no longer shown, and when
    // there were any, applies what is left as Release does. For a scene that
    // has just replaced another: a panel of the old one that opened while
    // the loading screen covered it must not slow the new one.
    void Prune();
    // The game's own change of speed (a slow-motion jump), beneath the
    // panels: applied now when no panel holds, else kept as the scale to
    // come back to, so that it never runs the game under a pause.
    void SetBeneath(float scale);
    float beneath() const { return holds_.empty() ? engine_.Time().timeScale() : before_; }

    struct Entry {
        Ref<GameObject> panel;
        float scale = 1.f;
    };
    const std::vector<Entry>& holds() const { return holds_; }

    // The current engine's.
    static TimeScaleHolds& Current() { return Engine::Current().Service<TimeScaleHolds>(); }

  private:
    // Forgets the holds whose panel has gone or is no longer shown; true when
    // there were any.
    bool DropStale();

    Engine& engine_;
    std::vector<Entry> holds_;
    float before_ = 1.f;
};

}  // namespace engine
