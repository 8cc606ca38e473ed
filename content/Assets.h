#pragma once

#include <string>

namespace content {

// The folder of the game's text resources and profiles: $CITYRUN_ASSETS when
// set and not empty, else "assets" beside the program (the build folder links
// it to the source tree's), else share/cityrun/assets of the prefix the program
// was installed to.
std::string AssetsDir();
// A path below AssetsDir(); relative is taken as given.
std::string AssetPath(const std::string& relative);

}  // namespace content
