/*
 * Hands out audio clips by name from a table built on the first call to Clip() and kept for the
 * life of the process. Callers asking for the same name share one immutable clip object that
 * carries a name and a length. A new sound needs only a row in kClips.
 */
#include "content/AudioClips.h"

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Log.h"

namespace content {
namespace {

struct ClipValue {
    std::string_view name;
    float lengthSeconds;
};

// Lengths of the recorded files; nothing is decoded, but playback is timed.
constexpr ClipValue kClips[] = {
    {"ui_button", 0.2f},
    {"music_on_foot", 184.f},
    {"radio_switch", 0.9f},
    {"coin_pickup", 0.6f},
    {"radio_city_rock", 212.f},
    {"radio_night_drive", 198.f},
    {"radio_bass_fm", 176.f},
    {"hurt_male_1", 0.7f},
    {"hurt_male_2", 0.8f},
    {"hurt_male_3", 0.6f},
    {"hurt_female_1", 0.7f},
    {"hurt_female_2", 0.8f},
    {"player_death", 2.4f},
    // the city
    {"mission_failed", 2.1f},
    {"mission_complete", 2.6f},
    {"police_siren_1", 3.2f},
    {"police_siren_2", 2.8f},
    {"police_radio", 1.9f},
    {"car_door_open", 0.6f},
    {"car_door_close", 0.5f},
    {"driver_scream_1", 1.1f},
    {"driver_scream_2", 1.3f},
    {"explosion", 2.2f},
};

}  // namespace

media::AudioClipRef Clip(std::string_view name) {
    // Clips never change, so one shared set serves every engine of the process.
    static const std::map<std::string, media::AudioClipRef, std::less<>> table = [] {
        std::map<std::string, media::AudioClipRef, std::less<>> made;
        for (const ClipValue& v : kClips) {
            // emplace keeps the first entry for a name, so a repeated row further down would be
            // ignored without a message.
            made.emplace(std::string(v.name), std::make_shared<const media::AudioClip>(
                                                  std::string(v.name), v.lengthSeconds));
        }
        return made;
    }();
    auto it = table.find(name);
    // An unknown name is logged and gives a null reference, so callers have to be ready for null.
    if (it == table.end()) {
        engine::Log::Error("content: no audio clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return it->second;
}

}  // namespace content
