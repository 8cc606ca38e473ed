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
// A file the build makes from the assets (the city's nav mesh, baked from
// city.json) and ships beside the assets folder: beside the build folder's
// "assets" link, in share/cityrun of an installation. The folder above
// AssetsDir() is taken by name, not through the link, which leads into the
// source tree.
std::string BesideAssetsPath(const std::string& name);

}  // namespace content
