#pragma once

#include <memory>
#include <string>

namespace media {

// A sound asset. Nothing is decoded; a name to recognise it by and a length
// to time its playback are all a headless run needs.
class AudioClip {
  public:
    AudioClip(std::string name, float lengthSeconds);

    const std::string& name() const { return name_; }
    float length() const { return length_; }

  private:
    std::string name_;
    float length_;
};

// Clips are shared between the sources that play them and never change.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace media
