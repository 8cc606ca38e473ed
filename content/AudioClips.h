#pragma once

#include <string_view>

#include "platform/media/AudioClip.h"

namespace content {

// The game's sound assets by name. Every scene that asks for a name gets the
// same clip; an unknown name is logged and gives none, which the audio
// sources already treat as silence.
media::AudioClipRef Clip(std::string_view name);

}  // namespace content
