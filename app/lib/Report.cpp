/*
 * Turns a finished run's summary into two forms: a JSON object that also holds the saved
 * preferences, and plain text lines. Both only read what they are given, and both show an
 * interruption or failed saves only when there were any: the JSON keeps its keys and uses null,
 * the text leaves the line out.
 */
#include "app/lib/Report.h"

#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Text.h"

namespace app {
namespace {

// Floats through their shortest text, so 0.1f reports as 0.1 and not as the
// double nearest to the float.
nlohmann::json Number(float value) {
    // Widening 0.1f directly would give 0.10000000149011612; its text "0.1" parses to the double
    // 0.1.
    auto d = engine::ParseDouble(engine::ToText(value));
    // Text that does not parse falls back to the widened value.
    return d ? nlohmann::json(*d) : nlohmann::json(static_cast<double>(value));
}

nlohmann::json PrefJson(const engine::PrefValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
                return Number(v);
            } else {
                // Parentheses, not braces: a braced value can become a one-element array.
                return nlohmann::json(v);
            }
        },
        value);
}

// Two names "A" and "B" give "A, B"; an empty list gives "(none)".
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(none)" : out;
}

}  // namespace

nlohmann::json BuildReport(const RunSummary& s, const engine::PreferenceStore& prefs) {
    // Starts as an object so that a store with no keys reports {} and not null.
    nlohmann::json preferences = nlohmann::json::object();
    for (const auto& [key, value] : prefs.All()) preferences[key] = PrefJson(value);
    // A braced list whose items are all pairs starting with a string becomes a JSON object, the
    // nested "failed_saves" included. One item of another shape would turn its list into an array.
    return {
        {"scene", s.scene},
        {"loaded_scenes", s.loadedScenes},
        {"frames", s.frames},
        {"sim_seconds", s.simSeconds},
        {"wall_seconds", s.wallSeconds},
        {"quit", s.quit},
        {"time_scale", Number(s.timeScale)},
        {"errors", s.errors},
        {"start_scene", s.startScene},
        {"seed", s.seed},
        {"interrupted", !s.interrupted.empty()},
        {"signal", s.interrupted.empty() ? nlohmann::json() : nlohmann::json(s.interrupted)},
        {"preferences", preferences},
        {"failed_saves",
         {{"count", s.failedSaves},
          {"from", s.failedSaves > 0 ? nlohmann::json(s.failedSavesFrom) : nlohmann::json()},
          {"reason", s.failedSaves > 0 ? nlohmann::json(s.saveFailure) : nlohmann::json()}}},
    };
}

std::string FormatSummary(const RunSummary& s) {
    std::ostringstream out;
    out << "---- cityrun summary\n"
        << "active scene:   " << (s.scene.empty() ? "(none)" : s.scene) << "\n"
        << "loaded scenes:  " << Join(s.loadedScenes) << "\n"
        << "frames:         " << s.frames << "\n"
        << "simulated s:    " << engine::ToText(s.simSeconds) << "\n"
        << "wall s:         " << engine::ToText(s.wallSeconds) << "\n"
        << "time scale:     " << engine::ToText(s.timeScale) << "\n"
        << "app quit:       " << (s.quit ? "yes" : "no") << "\n"
        << "errors logged:  " << s.errors << "\n";
    if (!s.interrupted.empty()) {
        // The run ended where it was stopped, so the total simulated time is also the time of the
        // interruption.
        out << "interrupted:    " << s.interrupted << " at " << engine::ToText(s.simSeconds)
            << " s\n";
    }
    if (s.failedSaves > 0) {
        out << "saves failed:   " << s.failedSaves << " from " << engine::ToText(s.failedSavesFrom)
            << " s (" << s.saveFailure << ")\n";
    }
    return out.str();
}

}  // namespace app
