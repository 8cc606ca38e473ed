#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"

namespace media {

class VirtualCamera;

// The virtual cameras that are live right now, kept by the cameras
// themselves as they are enabled and disabled, so the brain picks the live
// one each frame without searching the scenes.
class LiveCameras : public engine::EngineService {
  public:
    explicit LiveCameras(engine::Engine&) {}

    // Returns the camera's place in the enable order.
    std::uint64_t Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

  private:
    std::vector<VirtualCamera*> cameras_;
    std::uint64_t enableSeq_ = 0;
};

}  // namespace media
