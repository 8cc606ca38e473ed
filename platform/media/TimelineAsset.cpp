/*
 * Builds a TimelineAsset from a JSON document, or gives null and one error message. FromJson wraps
 * the document in a JsonField tied to a single problem string, and EachOf walks each list and
 * hands its elements to a reader, with ReadTrack filling one track at a time. The first reader to
 * return false ends the whole read, so a half-filled asset is never handed out.
 */
#include "platform/media/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

namespace media {

namespace {

using engine::JsonField;

// A time of the timeline: seconds from 0, required.
bool ReadTime(const JsonField& j, const char* key, double& out) {
    const std::optional<JsonField> field = j.At(key);
    const std::optional<double> seconds =
        field ? field->Number(0, std::numeric_limits<double>::max()) : std::nullopt;
    // Written only on success, so the caller's default survives a failed read.
    if (seconds) out = *seconds;
    return seconds.has_value();
}

// Words must match exactly, case included: "camera" is found, "Camera" is not. A new kind needs an
// entry here as well as in the enum and in ToString.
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

// Every element of an optional list, each read by `read`; false at the first
// that does not read.
template <class Read>
bool EachOf(const JsonField& object, const char* key, Read read) {
    const std::optional<JsonField> list = object.Find(key);
    // Leaving the list out is not a failure in itself; the result is then whatever the object
    // already reports.
    if (!list) return object.ok();
    if (!list->IsList()) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const JsonField item = (*list)[i];
        if (!item.IsObject() || !read(item)) return false;
    }
    return true;
}

// The kind is read first because the clips below depend on it to know which field holds their
// text.
bool ReadTrack(const JsonField& t, TimelineTrack& track) {
    std::string kind;
    if (!t.Read("kind", kind)) return false;
    if (!ReadKind(kind, track.kind)) {
        return JsonField(t).Fail(
            "needs a \"kind\" of animation, activation, subtitle, camera or "
            "signal, not \"" +
            engine::Printable(kind) + "\"");
    }
    if (!t.Read("stream", track.streamName)) return false;
    const bool clips = EachOf(t, "clips", [&](const JsonField& c) {
        TimelineClip clip;
        if (!ReadTime(c, "start", clip.start) || !ReadTime(c, "end", clip.end)) return false;
        // Equal times are accepted: a clip from 4 to 4 reads, though the player never finds it
        // current, while one from 4 to 3 is refused.
        if (clip.end < clip.start) return c.Fail("ends before it starts");
        // Both fields end up in clip.text; for a camera track it is a path to an object, not a
        // line to show.
        if (!c.Read(track.kind == TimelineTrack::Kind::Camera ? "camera" : "text", clip.text)) {
            return false;
        }
        track.clips.push_back(std::move(clip));
        return true;
    });
    // A key's position and rotation left out stay at zero: the stream's
    // origin, unturned.
    const bool keys = clips && EachOf(t, "keys", [&](const JsonField& k) {
                          TimelineKey key;
                          if (!ReadTime(k, "time", key.time) || !k.Read("position", key.position) ||
                              !k.Read("euler", key.euler)) {
                              return false;
                          }
                          track.keys.push_back(key);
                          return true;
                      });
    if (!keys) return false;
    // ApplyKeys stops at the first key later than the play head, so it needs ascending times. The
    // sort is stable, so keys with equal times keep their document order: with keys at 0, 5 and 5
    // the object moves toward the first 5 and jumps to the second on reaching it.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
    return EachOf(t, "markers", [&](const JsonField& m) {
        TimelineMarker marker;
        if (!ReadTime(m, "time", marker.time) || !m.Read("name", marker.name)) return false;
        track.markers.push_back(std::move(marker));
        return true;
    });
}

}  // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& document,
                                                             std::string* error) {
    std::string problem;
    const JsonField doc(document, problem);
    auto asset = std::make_shared<TimelineAsset>();
    // Captures by reference, so the message carries the problem and the name as they stand at the
    // moment of refusal. That is why the name is read before the duration and the tracks.
    auto refuse = [&]() -> std::shared_ptr<const TimelineAsset> {
        if (error) *error = "timeline \"" + engine::Printable(asset->name) + "\": " + problem;
        return nullptr;
    };
    if (!doc.IsObject()) return refuse();
    // The name only labels the timeline; one that is not a text is left out.
    if (const auto name = document.find("name"); name != document.end() && name->is_string()) {
        asset->name = name->get<std::string>();
    }
    if (!ReadTime(doc, "duration", asset->duration)) return refuse();
    const bool tracks = EachOf(doc, "tracks", [&](const JsonField& t) {
        TimelineTrack track;
        if (!ReadTrack(t, track)) return false;
        asset->tracks.push_back(std::move(track));
        return true;
    });
    if (!tracks) return refuse();
    return asset;
}

// Gives the same words that ReadKind accepts, so a kind written out reads back as itself. The
// final return covers a value outside the enum.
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
    return "?";
}

}  // namespace media
