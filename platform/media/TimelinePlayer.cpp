/*
 * Drives the bound objects from a timeline's tracks with one play head, time_. Play, SetTime and
 * OnFrame move the head and call Evaluate, which derives each track's effect from the current time
 * alone; markers depend on the span just crossed, so RaiseMarkers handles them apart. bindings_
 * and cameraHolds_ are indexed like the asset's tracks, and EnsureBindings must size them before
 * they are indexed. Handlers can change the state in the middle of a frame, so OnFrame checks it
 * again after each step that may do so.
 */
#include "platform/media/TimelinePlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/VirtualCamera.h"
#include "platform/ui/Text.h"

namespace media {

namespace {

// Above any priority a scene gives its own cameras, so a cutscene's shot is
// the one the brain shows.
constexpr int kShotPriority = 1000;
// In seconds. Summed frame times land a hair off the written ones, so a head at 3.9999995 counts
// as having reached 4.
constexpr double kTimeEpsilon = 1e-6;

// outputs() returns a reference, so the empty list has to outlive the call.
const std::vector<TimelineTrack> kNoTracks;

// The start belongs to a clip and the end does not: with clips 0 to 4 and 4 to 8, time 4 gives the
// second. Clips are not sorted, so where they overlap the first in the list wins.
const TimelineClip* ClipAt(const TimelineTrack& track, double t) {
    for (const TimelineClip& clip : track.clips) {
        if (t + kTimeEpsilon >= clip.start && t < clip.end - kTimeEpsilon) return &clip;
    }
    return nullptr;
}

// Finds the last key at or before t (a) and the one after it (b). With keys at 2 and 6, t = 3
// gives f = 0.25. Before the first key and after the last, a and b are the same key, so its pose
// holds.
void ApplyKeys(const TimelineTrack& track, double t, engine::GameObject& target) {
    if (track.keys.empty()) return;
    const TimelineKey* a = &track.keys.front();
    const TimelineKey* b = a;
    for (const TimelineKey& k : track.keys) {
        if (k.time <= t) {
            a = &k;
            b = &k;
        } else {
            b = &k;
            break;
        }
    }
    float f = 0.f;
    if (b != a && b->time > a->time) {
        f = static_cast<float>(std::clamp((t - a->time) / (b->time - a->time), 0.0, 1.0));
    }
    engine::Transform& tr = target.transform();
    tr.SetPosition(glm::mix(a->position, b->position, f));
    // Blending quaternions rather than angles takes the short way round: from yaw 350 to yaw 10 is
    // a turn of 20 degrees, not 340.
    glm::quat qa = engine::Transform::FromEuler(a->euler);
    glm::quat qb = engine::Transform::FromEuler(b->euler);
    tr.SetRotation(glm::slerp(qa, qb, f));
}

}  // namespace

const std::vector<TimelineTrack>& TimelinePlayer::outputs() const {
    return asset ? asset->tracks : kNoTracks;
}

// Only grows the arrays, so existing bindings and camera holds are kept. They may be longer than
// the track list after a switch to a shorter asset, which is why the release loops run over
// cameraHolds_ and not over the tracks.
void TimelinePlayer::EnsureBindings() {
    std::size_t n = outputs().size();
    if (bindings_.size() < n) bindings_.resize(n);
    if (cameraHolds_.size() < n) cameraHolds_.resize(n);
}

void TimelinePlayer::SetGenericBinding(int trackIndex, engine::Object* target) {
    EnsureBindings();
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= outputs().size()) {
        engine::Log::Error("TimelinePlayer '" + name() + "' has no track " +
                           std::to_string(trackIndex) + " to bind");
        return;
    }
    bindings_[static_cast<std::size_t>(trackIndex)] = target;
}

// Several tracks may share a stream name, so the search goes on after a match. Bindings are stored
// by track index, so the asset has to be set first.
bool TimelinePlayer::Bind(const std::string& streamName, engine::Object* target) {
    bool found = false;
    const auto& tracks = outputs();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].streamName != streamName) continue;
        SetGenericBinding(static_cast<int>(i), target);
        found = true;
    }
    return found;
}

engine::Object* TimelinePlayer::GetGenericBinding(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= bindings_.size()) return nullptr;
    return bindings_[static_cast<std::size_t>(trackIndex)].get();
}

void TimelinePlayer::Play() {
    if (!asset) {
        engine::Log::Error("TimelinePlayer '" + name() + "' has no timeline to play");
        return;
    }
    if (state_ == State::Playing) return;
    bool fromStart = state_ == State::Stopped;
    if (fromStart) time_ = 0;
    state_ = State::Playing;
    Evaluate();
    // RaiseMarkers leaves out its lower bound, so starting from -1 lets a marker at 0 fire. It
    // comes after Evaluate, so handlers find the tracks already applied. A resumed timeline skips
    // this.
    if (fromStart) RaiseMarkers(-1.0, 0.0);
}

void TimelinePlayer::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void TimelinePlayer::Stop() {
    if (state_ == State::Stopped) return;
    // The state changes before the event is raised, so a handler may call Play again and start
    // from 0. Nothing is evaluated here: apart from the cameras, bound objects stay as they were
    // last set.
    state_ = State::Stopped;
    time_ = 0;
    for (std::size_t i = 0; i < cameraHolds_.size(); ++i) ReleaseCamera(i);
    stopped.Invoke();
}

void TimelinePlayer::SetTime(double seconds) {
    // A NaN would pass straight through clamp and stay in time_.
    if (!std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0, duration());
    Evaluate();
}

void TimelinePlayer::OnStart() {
    if (playOnAwake) Play();
}

void TimelinePlayer::OnFrame() {
    if (state_ != State::Playing) return;
    double before = time_;
    time_ = std::min(duration(), time_ + gameObject().engine().Time().deltaTime());
    RaiseMarkers(before, time_);
    if (state_ != State::Playing) return;  // a signal handler stopped it
    Evaluate();
    // Evaluate may switch off this player's own object, and OnDisable then calls Stop; checking
    // the state again keeps `stopped` from being raised twice.
    if (state_ == State::Playing && time_ + kTimeEpsilon >= duration()) {
        // The end holds what the last frame showed; only the cameras go back.
        state_ = State::Stopped;
        for (std::size_t i = 0; i < cameraHolds_.size(); ++i) ReleaseCamera(i);
        stopped.Invoke();
    }
}

void TimelinePlayer::OnDisable() {
    // A switched-off cutscene ends: it must not keep its shot on screen, and
    // playing it again starts it afresh.
    Stop();
}

void TimelinePlayer::RaiseMarkers(double from, double to) {
    for (const TimelineTrack& track : outputs()) {
        if (track.kind != TimelineTrack::Kind::Signal) continue;
        for (const TimelineMarker& m : track.markers) {
            // The span excludes its start and includes its end, so neighbouring frames share a
            // boundary without raising a marker twice: one at 3 fires on the step from 2.9 to 3
            // and not on the step from 3 to 3.1.
            if (m.time > from + kTimeEpsilon && m.time <= to + kTimeEpsilon) {
                signalled.Invoke(m.name);
            }
        }
    }
}

void TimelinePlayer::Evaluate() {
    EnsureBindings();
    const auto& tracks = outputs();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        // An unbound track gives null here, and dynamic_cast turns null or a wrong type into null,
        // so such tracks are skipped.
        engine::Object* bound = bindings_[i].get();
        switch (track.kind) {
            case TimelineTrack::Kind::Animation:
                if (auto* go = dynamic_cast<engine::GameObject*>(bound))
                    ApplyKeys(track, time_, *go);
                break;
            case TimelineTrack::Kind::Activation:
                if (auto* go = dynamic_cast<engine::GameObject*>(bound)) {
                    bool on = ClipAt(track, time_) != nullptr;
                    if (go->activeSelf() != on) go->SetActive(on);
                }
                break;
            case TimelineTrack::Kind::Subtitle:
                if (auto* text = dynamic_cast<ui::Text*>(bound)) {
                    const TimelineClip* clip = ClipAt(track, time_);
                    text->SetText(clip ? clip->text : std::string());
                }
                break;
            case TimelineTrack::Kind::Camera:
                if (bound) ApplyCamera(track, i);
                break;
            case TimelineTrack::Kind::Signal:
                break;
        }
    }
}

void TimelinePlayer::ApplyCamera(const TimelineTrack& track, std::size_t index) {
    const TimelineClip* clip = ClipAt(track, time_);
    VirtualCamera* want = nullptr;
    if (clip && !clip->text.empty()) {
        if (engine::GameObject* shot = transform().Find(clip->text)) {
            want = shot->GetComponent<VirtualCamera>();
        }
    }
    CameraHold& hold = cameraHolds_[index];
    if (hold.camera.get() == want) return;
    ReleaseCamera(index);
    if (!want) return;
    hold.camera = want;
    // Saved before it is overwritten: a camera at 10 is held at 1000 and goes back to 10. The
    // previous shot was released just above, so a hold never covers more than one camera.
    hold.priority = want->priority;
    want->priority = kShotPriority;
}

// Does nothing for an empty hold, so callers can run it over every index. A priority that other
// code gives the camera during the shot is replaced by the saved one.
void TimelinePlayer::ReleaseCamera(std::size_t index) {
    if (index >= cameraHolds_.size()) return;
    CameraHold& hold = cameraHolds_[index];
    if (VirtualCamera* cam = hold.camera.get()) cam->priority = hold.priority;
    hold.camera.reset();
}

const char* ToString(TimelinePlayer::State state) {
    switch (state) {
        case TimelinePlayer::State::Stopped:
            return "Stopped";
        case TimelinePlayer::State::Playing:
            return "Playing";
        case TimelinePlayer::State::Paused:
            return "Paused";
    }
    return "?";
}

}  // namespace media
