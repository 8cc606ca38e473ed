/*
 * Keeps the open panels' scales as a stack in holds_, the last entry being the one applied, with
 * before_ as the scale to return to once it empties. Hiding a panel changes nothing by itself: its
 * entry stays until Release, SetBeneath, LeaveScene or Prune next runs.
 */
#include "platform/engine/TimeScaleHolds.h"

#include <algorithm>

namespace engine {

void TimeScaleHolds::Hold(GameObject* panel, float scale) {
    if (panel) {
        // A panel that holds already keeps the scale found before it, rather
        // than taking its own for it.
        if (holds_.empty()) before_ = engine_.Time().timeScale();
        // Must follow the emptiness test, or a lone panel holding again would overwrite before_.
        std::erase_if(holds_, [panel](const Entry& e) { return e.panel.get() == panel; });
        holds_.push_back(Entry{panel, scale});
    }
    engine_.Time().SetTimeScale(scale);
}

void TimeScaleHolds::Release(GameObject* panel) {
    bool held = false;
    std::erase_if(holds_, [panel, &held](const Entry& e) {
        GameObject* o = e.panel.get();
        held |= o && o == panel;
        return !o || o == panel || !o->activeInHierarchy();
    });
    if (!holds_.empty()) {
        engine_.Time().SetTimeScale(holds_.back().scale);
    } else {
        // With 0.5 found before a single hold of 0, the first release restores 0.5 and a repeated
        // one sets 1.
        engine_.Time().SetTimeScale(held ? before_ : 1.f);
    }
}

void TimeScaleHolds::SetBeneath(float scale) {
    // A stale hold left in would divert the new scale into before_ unapplied.
    DropStale();
    if (holds_.empty()) {
        engine_.Time().SetTimeScale(scale);
    } else {
        before_ = scale;
    }
}

void TimeScaleHolds::LeaveScene() {
    std::erase_if(holds_, [](const Entry& e) {
        GameObject* o = e.panel.get();
        const Scene* scene = o ? o->scene() : nullptr;
        return !scene || !scene->persistent || !o->activeInHierarchy();
    });
    before_ = 1.f;
    engine_.Time().SetTimeScale(holds_.empty() ? 1.f : holds_.back().scale);
}

void TimeScaleHolds::Prune() {
    if (!DropStale()) return;
    engine_.Time().SetTimeScale(holds_.empty() ? before_ : holds_.back().scale);
}

bool TimeScaleHolds::DropStale() {
    // A panel hidden or gone without closing holds nothing any more.
    return std::erase_if(holds_, [](const Entry& e) {
               GameObject* o = e.panel.get();
               return !o || !o->activeInHierarchy();
           }) > 0;
}

}  // namespace engine
