#include "game/missions/TimeDisplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace {
constexpr float kDay = 86400.f;

// Keeps the reading inside one day whatever came in: a start drawn later
// than now gives a negative difference, and a float sum can land exactly on
// the end of the day.
double WithinDay(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    double r = std::fmod(seconds, 86400.0);
    if (r < 0) r += 86400.0;
    if (r >= 86400.0 || r < 0) r = 0;
    return r;
}
}  // namespace

void TimeDisplay::OnStart() {
    engine::Engine& e = gameObject().engine();
    auto local = e.clock().LocalNow();
    auto midnight = std::chrono::floor<std::chrono::days>(local);
    // A generator of its own: draws from the engine's would shift every
    // later draw of the world (pedestrians, traffic) by the clock's two.
    // Seeded by the day, so a day's start is the same in every run of it.
    engine::Random draw(static_cast<std::uint64_t>(midnight.time_since_epoch().count()));
    int hour = draw.Range(0, 24);
    int minute = draw.Range(0, 60);
    startTime = midnight + std::chrono::hours(hour) + std::chrono::minutes(minute);
    double since = std::chrono::duration<double>(local - startTime).count();
    elapsed_ = WithinDay(since);
    elapsedSeconds = static_cast<float>(elapsed_);
    ShowTime();
}

void TimeDisplay::OnFrame() {
    // Someone set the field (a scene, a test): take it as the new reading.
    if (static_cast<float>(elapsed_) != elapsedSeconds) elapsed_ = elapsedSeconds;
    elapsed_ += gameObject().engine().Time().deltaTime();
    if (elapsed_ >= 86400.0) elapsed_ -= 86400.0;
    elapsed_ = WithinDay(elapsed_);
    elapsedSeconds = static_cast<float>(elapsed_);
    if (elapsedSeconds >= kDay) elapsedSeconds = 0.f;  // rounded up to the day's end
    ShowTime();
}

void TimeDisplay::ShowTime() {
    double shown = static_cast<float>(elapsed_) == elapsedSeconds ? elapsed_ : elapsedSeconds;
    int hours = static_cast<int>(shown / 3600.0) % 24;
    int minutes = static_cast<int>(std::fmod(shown, 3600.0) / 60.0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
    if (ui::Text* t = timeDisplay.get()) t->SetText(text);
}
