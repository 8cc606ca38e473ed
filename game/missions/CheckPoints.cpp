/*
 * Walks a course with one index, Counter, which is both the number of points reached and the
 * position of the point now showing. Starting resets it and shows the first point; each reach
 * hides one point and shows the next, and signals report the progress.
 */
#include "game/missions/CheckPoints.h"

#include "game/BGMusicManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Signals.h"

namespace {
template <class E>
void Raise(const engine::Component& from, const E& event) {
    from.gameObject().engine().Service<engine::Signals>().Emit(event);
}
}  // namespace

void CheckPoints::ResetCheckPoints() {
    for (auto& point : Points) {
        if (engine::GameObject* p = point.get()) p->SetActive(false);
    }
    Counter = 0;
}

void CheckPoints::StartCheckPoints() {
    ResetCheckPoints();
    Raise(*this, CourseShown{true, static_cast<std::int32_t>(Points.size())});
    if (!Points.empty()) {
        if (engine::GameObject* first = Points.front().get()) first->SetActive(true);
    }
}

// The caller does not say which point was touched: the one at Counter is counted, so points not
// yet due must stay off.
void CheckPoints::PointReached() {
    auto total = static_cast<std::int32_t>(Points.size());
    if (Counter >= total) {
        // The course is over; a late trigger has no point to switch.
        engine::Log::Debug("CheckPoints '" + name() + "': no point left to reach");
        return;
    }
    if (BGMusicManager* music = BGMusicManager::Instance.get()) {
        music->PlaySingleSoundLoudSfx(CheckPointAudio, 1.f);
    }
    if (engine::GameObject* p = Points[static_cast<std::size_t>(Counter)].get())
        p->SetActive(false);
    // With 3 points, the third reach makes Counter 3: no point is left to show, so the course
    // ends, and later calls stop at the check above.
    ++Counter;
    Raise(*this, PointCollected{Counter});
    if (Counter < total) {
        if (engine::GameObject* next = Points[static_cast<std::size_t>(Counter)].get()) {
            next->SetActive(true);
        }
    } else {
        LastPoint_Reached.Invoke();
        Raise(*this, CourseShown{false, 0});
    }
}
