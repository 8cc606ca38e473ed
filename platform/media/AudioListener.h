#pragma once

#include "platform/engine/Component.h"

namespace media {

// The ears of the scene. The master volume and the global pause belong to
// the engine rather than to any one listener, hence the statics.
class AudioListener : public engine::Component {
  public:
    static float volume();
    // Clamped to 0..1.
    static void SetVolume(float volume);
    // While paused, no audio source advances.
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace media
