#include "platform/media/LiveCameras.h"

#include <algorithm>

namespace media {

std::uint64_t LiveCameras::Add(VirtualCamera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
    }
    return ++enableSeq_;
}

// Every camera is disabled before it is destroyed, so no pointer here outlives
// its camera.
void LiveCameras::Remove(VirtualCamera* camera) {
    std::erase(cameras_, camera);
}

}  // namespace media
