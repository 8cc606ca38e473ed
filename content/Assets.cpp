/*
 * Builds resource paths from a folder looked up anew on each call, so a changed CITYRUN_ASSETS
 * counts from the next call on.
 */
#include "content/Assets.h"

#include <cstdlib>
#include <filesystem>

#ifndef CITYRUN_SOURCE_ASSETS
#error "the content library must define CITYRUN_SOURCE_ASSETS"
#endif

namespace content {

std::string AssetsDir() {
    const char* over = std::getenv("CITYRUN_ASSETS");
    if (over && *over) return over;
    return CITYRUN_SOURCE_ASSETS;
}

std::string AssetPath(const std::string& relative) {
    // An absolute path passed as relative replaces the folder altogether, as the path operator /
    // defines it.
    return (std::filesystem::path(AssetsDir()) / relative).string();
}

}  // namespace content
