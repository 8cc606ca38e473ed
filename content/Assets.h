#pragma once

#include <string>

namespace content {

// The folder of the game's text resources and profiles: $CITYRUN_ASSETS when
// set and not empty, else the assets/ folder of the source tree this build
// came from.
std::string AssetsDir();
// A path below AssetsDir(); relative is taken as given.
std::string AssetPath(const std::string& relative);

}  // namespace content
