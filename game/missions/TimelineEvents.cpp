/*
 * Brackets the active time of a cutscene object: enabling turns on the cameras, fires the start
 * event and sets the cinematic view; disabling undoes view and cameras before firing the end
 * event.
 */
#include "game/missions/TimelineEvents.h"

#include "game/missions/TimelineManager.h"

void TimelineEvents::OnEnable() {
    if (engine::GameObject* cams = AllCameras.get()) cams->SetActive(true);
    On_TimeLineStart.Invoke();
    if (QZ::TimelineManager* manager = QZ::TimelineManager::Instance()) manager->TimeLine(true);
}

void TimelineEvents::OnDisable() {
    if (QZ::TimelineManager* manager = QZ::TimelineManager::Instance()) manager->TimeLine(false);
    if (engine::GameObject* cams = AllCameras.get()) cams->SetActive(false);
    On_TimeLineEnd.Invoke();
}
