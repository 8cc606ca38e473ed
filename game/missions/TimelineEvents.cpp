/*
 * Turns the object's enable and disable callbacks into camera switching, scene events and the
 * Playing signal. The cameras are on before On_TimeLineStart and off before On_TimeLineEnd.
 */
#include "game/missions/TimelineEvents.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Signals.h"

void TimelineEvents::OnEnable() {
    if (engine::GameObject* cams = AllCameras.get()) cams->SetActive(true);
    On_TimeLineStart.Invoke();
    gameObject().engine().Service<engine::Signals>().Emit(Playing{true});
}

void TimelineEvents::OnDisable() {
    gameObject().engine().Service<engine::Signals>().Emit(Playing{false});
    if (engine::GameObject* cams = AllCameras.get()) cams->SetActive(false);
    On_TimeLineEnd.Invoke();
}
