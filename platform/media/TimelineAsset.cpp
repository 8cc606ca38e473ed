/*
 * Turns a JSON document into a timeline asset, or into null and a sentence saying what is wrong.
 * FromJson wraps Read, which works from the top down: name and duration, then each track with its
 * clips, keys and markers, while the small helpers check and fill single fields. The first problem
 * ends the read and the half-built asset is dropped, so a caller gets a whole timeline or none.
 */
#include "platform/media/TimelineAsset.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace media {

namespace {

bool ReadTime(const nlohmann::json& j, const char* key, double& out, std::string& problem,
              const std::string& where) {
    auto it = j.find(key);
    // The order of the tests matters: get<double>() throws on a value that is not a number, so
    // is_number() has to come first. A missing key fails too, and `out` is written only on
    // success.
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
        it->get<double>() < 0) {
        problem = where + ": \"" + key + "\" must be a number of seconds from 0";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool ReadVec3(const nlohmann::json& j, const char* key, glm::vec3& out, std::string& problem,
              const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // optional, stays at zero
    // Absent is fine, but a value that is there must be whole: [1, 2] and [1, 2, null] are both
    // refused.
    if (!it->is_array() || it->size() != 3 ||
        !std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) {
            return v.is_number() && std::isfinite(v.get<double>());
        })) {
        problem = where + ": \"" + key + "\" must be three numbers";
        return false;
    }
    out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    return true;
}

// The match is exact, so "Camera" with a capital is refused. The words are the ones ToString gives
// below; a new kind needs adding in both places.
bool ReadKind(const std::string& word, TimelineTrack::Kind& kind) {
    static const std::pair<const char*, TimelineTrack::Kind> kKinds[] = {
        {"animation", TimelineTrack::Kind::Animation},
        {"activation", TimelineTrack::Kind::Activation},
        {"subtitle", TimelineTrack::Kind::Subtitle},
        {"camera", TimelineTrack::Kind::Camera},
        {"signal", TimelineTrack::Kind::Signal},
    };
    for (const auto& [name, k] : kKinds) {
        if (word == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {
std::shared_ptr<const TimelineAsset> Read(const nlohmann::json& document, std::string& problem) {
    if (!document.is_object()) {
        problem = "a timeline must be an object";
        return nullptr;
    }
    auto asset = std::make_shared<TimelineAsset>();
    // The name is optional, and one that is not a string is passed over rather than refused. It is
    // read first because the messages below quote it.
    if (auto it = document.find("name"); it != document.end() && it->is_string()) {
        asset->name = it->get<std::string>();
    }
    std::string where = "timeline \"" + asset->name + "\"";
    if (!ReadTime(document, "duration", asset->duration, problem, where)) return nullptr;

    auto tracks = document.find("tracks");
    // A timeline without tracks is valid; it has a duration and nothing to show.
    if (tracks == document.end()) return asset;
    if (!tracks->is_array()) {
        problem = where + ": \"tracks\" must be a list";
        return nullptr;
    }
    for (const nlohmann::json& t : *tracks) {
        TimelineTrack track;
        // value() throws on anything but an object, so such a track is given an empty kind, which
        // ReadKind refuses with the message below.
        std::string kind = t.is_object() ? t.value("kind", std::string()) : std::string();
        if (!ReadKind(kind, track.kind)) {
            problem = where +
                      ": a track's \"kind\" must be animation, activation, subtitle, "
                      "camera or signal, not \"" +
                      kind + "\"";
            return nullptr;
        }
        track.streamName = t.value("stream", std::string());
        std::string at = where + " track \"" + track.streamName + "\"";
        // A missing list reads as empty, as it does for keys and markers below. All three are read
        // whatever the track's kind, so a malformed list fails the document even where the kind
        // has no use for it.
        for (const nlohmann::json& c : t.value("clips", nlohmann::json::array())) {
            TimelineClip clip;
            if (!c.is_object() || !ReadTime(c, "start", clip.start, problem, at) ||
                !ReadTime(c, "end", clip.end, problem, at)) {
                // ReadTime leaves a message when it fails, so an empty one means the clip was not
                // an object. This counts on the caller passing in an empty string.
                if (problem.empty()) problem = at + ": a clip must be an object";
                return nullptr;
            }
            // Equal times are accepted, but a clip of no length is never found by the player's
            // ClipAt.
            if (clip.end < clip.start) {
                problem = at + ": a clip ends before it starts";
                return nullptr;
            }
            // Both words end up in the same field: a camera track's "camera" path and any other
            // track's "text". A missing one leaves it empty.
            clip.text = c.value(track.kind == TimelineTrack::Kind::Camera ? "camera" : "text",
                                std::string());
            track.clips.push_back(std::move(clip));
        }
        for (const nlohmann::json& k : t.value("keys", nlohmann::json::array())) {
            TimelineKey key;
            if (!k.is_object() || !ReadTime(k, "time", key.time, problem, at) ||
                !ReadVec3(k, "position", key.position, problem, at) ||
                !ReadVec3(k, "euler", key.euler, problem, at)) {
                if (problem.empty()) problem = at + ": a key must be an object";
                return nullptr;
            }
            track.keys.push_back(key);
        }
        // The player's ApplyKeys stops at the first key later than the play head, so the keys must
        // be in time order. A stable sort keeps keys of equal time as written: with keys at 0, 2,
        // 2 and 4 the object moves to the first key at 2, then jumps to the second.
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
        // Markers stay in document order and are not held against the duration; one placed well
        // after the end loads but is not reached.
        for (const nlohmann::json& m : t.value("markers", nlohmann::json::array())) {
            TimelineMarker marker;
            if (!m.is_object() || !ReadTime(m, "time", marker.time, problem, at)) {
                if (problem.empty()) problem = at + ": a marker must be an object";
                return nullptr;
            }
            marker.name = m.value("name", std::string());
            track.markers.push_back(std::move(marker));
        }
        asset->tracks.push_back(std::move(track));
    }
    return asset;
}
}  // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& document,
                                                             std::string& problem) {
    // value() and get() throw when a field has another type than asked for; catching that here
    // gives the caller the same null and message as for other problems.
    try {
        return Read(document, problem);
    } catch (const nlohmann::json::exception& e) {
        // A field of the wrong type ("stream": 5) is as malformed as a
        // missing one.
        problem = std::string("a timeline field has the wrong type: ") + e.what();
        return nullptr;
    }
}

const char* ToString(TimelineTrack::Kind kind) {
    switch (kind) {
        case TimelineTrack::Kind::Animation:
            return "animation";
        case TimelineTrack::Kind::Activation:
            return "activation";
        case TimelineTrack::Kind::Subtitle:
            return "subtitle";
        case TimelineTrack::Kind::Camera:
            return "camera";
        case TimelineTrack::Kind::Signal:
            return "signal";
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return "?";
}

}  // namespace media
