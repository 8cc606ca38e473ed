#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/media/TimelineAsset.h"

namespace media {

class VirtualCamera;

// Plays a timeline on its own clock, which counts game time: a cutscene
// slows with the game and stands still while it is paused. Tracks act on
// whatever object is bound to their stream name when they are evaluated:
//   animation  a GameObject, moved to the keys (linear between them)
//   activation a GameObject, active during the clips only
//   subtitle   a ui::Text, showing the current clip's line
//   camera     any binding (the camera brain); the clip's virtual camera,
//              found by path under this player's object, outranks the others
//   signal     raises `signalled` with a marker's name as the play head
//              passes it in play (a seek over a marker does not raise it)
// A track whose binding is missing or of the wrong kind does nothing.
class TimelinePlayer : public engine::Component {
  public:
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<const TimelineAsset> asset;
    bool playOnAwake = false;

    // The tracks of the asset, in order; empty without one.
    const std::vector<TimelineTrack>& outputs() const;
    void SetGenericBinding(int trackIndex, engine::Object* target);
    // Binds every track with this stream name; false when there is none.
    bool Bind(const std::string& streamName, engine::Object* target);
    engine::Object* GetGenericBinding(int trackIndex) const;

    // From the start when stopped; carries on when paused; nothing while
    // playing.
    void Play();
    void Pause();
    void Resume();
    // Back to the start, and `stopped` is raised.
    void Stop();

    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    double time() const { return time_; }
    // Clamped to 0..duration and evaluated at once; markers in between are
    // skipped, as a seek in the editor would.
    void SetTime(double seconds);
    double duration() const { return asset ? asset->duration : 0; }

    // When the play head reaches the end or Stop is called.
    engine::Event<> stopped;
    engine::Event<const std::string&> signalled;

    // Applies every track at the current time; Play, SetTime and each frame
    // of play call it.
    void Evaluate();

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    void EnsureBindings();
    void ApplyCamera(const TimelineTrack& track, std::size_t index);
    void ReleaseCamera(std::size_t index);
    void RaiseMarkers(double from, double to);

    struct CameraHold {
        engine::Ref<VirtualCamera> camera;
        int priority = 0;  // what it had before the timeline raised it
    };

    std::vector<engine::Ref<engine::Object>> bindings_;
    std::vector<CameraHold> cameraHolds_;
    State state_ = State::Stopped;
    double time_ = 0;
};

const char* ToString(TimelinePlayer::State state);

}  // namespace media
