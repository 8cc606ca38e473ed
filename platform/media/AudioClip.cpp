/*
 * Builds a clip's fixed name and length, raising negative lengths to 0.
 */
#include "platform/media/AudioClip.h"

#include <algorithm>
#include <utility>

namespace media {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(std::max(0.f, lengthSeconds)) {}

}  // namespace media
