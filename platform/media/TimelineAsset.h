#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace media {

// What a timeline is made of: named tracks, each bound at play time to a
// live object by its stream name ("Camera", "Player", "Subtitle"), with clips
// or keys along the timeline. The content of a cutscene is this data, read
// from a document, never code.
struct TimelineClip {
    double start = 0;
    double end = 0;
    // Subtitle: the line shown. Camera: the path, under the timeline's own
    // object, of the virtual camera that is live during the clip.
    std::string text;
};

struct TimelineKey {
    double time = 0;
    glm::vec3 position{0.f};
    glm::vec3 euler{0.f};  // degrees
};

struct TimelineMarker {
    double time = 0;
    std::string name;
};

struct TimelineTrack {
    enum class Kind {
        Animation,   // keys move the bound object (world position and rotation)
        Activation,  // the bound object is active during clips only
        Subtitle,    // the bound text shows a clip's line, empty between clips
        Camera,      // a clip's virtual camera outranks the others while it runs
        Signal,      // markers raised as the play head passes them
    };
    Kind kind = Kind::Animation;
    std::string streamName;
    std::vector<TimelineClip> clips;
    std::vector<TimelineKey> keys;  // in time order
    std::vector<TimelineMarker> markers;
};

struct TimelineAsset {
    std::string name;
    double duration = 0;
    std::vector<TimelineTrack> tracks;

    // Reads
    //   {"name": "...", "duration": 20,
    //    "tracks": [{"kind": "subtitle", "stream": "Subtitle",
    //                "clips": [{"start": 0, "end": 4, "text": "..."}]},
    //               {"kind": "animation", "stream": "Player",
    //                "keys": [{"time": 0, "position": [0,0,0], "euler": [0,90,0]}]},
    //               {"kind": "camera", "stream": "Camera",
    //                "clips": [{"start": 0, "end": 8, "camera": "Cams/Wide"}]},
    //               {"kind": "activation", "stream": "Props", "clips": [...]},
    //               {"kind": "signal", "stream": "Cues",
    //                "markers": [{"time": 3, "name": "Boom"}]}]}
    // Null, with the field in `error` ("timeline \"Intro\": tracks[1].clips[0]
    // ends before it starts"), for a document that does not fit.
    static std::shared_ptr<const TimelineAsset> FromJson(const nlohmann::json& document,
                                                         std::string* error);
};

const char* ToString(TimelineTrack::Kind kind);

}  // namespace media
