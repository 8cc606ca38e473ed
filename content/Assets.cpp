#include "content/Assets.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef CITYRUN_INSTALLED_ASSETS
#error "the content library must define CITYRUN_INSTALLED_ASSETS"
#endif

namespace content {

namespace {

namespace fs = std::filesystem;

// The folder of the running program; empty where the system cannot say.
fs::path ProgramDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

}  // namespace

std::string AssetsDir() {
    const char* over = std::getenv("CITYRUN_ASSETS");
    if (over && *over) return over;
    static const std::string found = [] {
        const fs::path dir = ProgramDir();
        const std::array<fs::path, 2> candidates{
            dir / "assets", (dir / CITYRUN_INSTALLED_ASSETS).lexically_normal()};
        for (const fs::path& c : candidates) {
            std::error_code ec;
            if (fs::is_directory(c, ec)) return c.string();
        }
        // Neither is there: name the installed place, so a message about a
        // missing asset says where it was looked for.
        return candidates[1].string();
    }();
    return found;
}

std::string AssetPath(const std::string& relative) {
    // An absolute path passed as relative replaces the folder altogether, as the path operator /
    // defines it.
    return (std::filesystem::path(AssetsDir()) / relative).string();
}

std::string BesideAssetsPath(const std::string& name) {
    std::filesystem::path assets(AssetsDir());
    // "/opt/cityrun/assets/" names the same folder as "/opt/cityrun/assets".
    if (!assets.has_filename()) assets = assets.parent_path();
    return (assets.parent_path() / name).string();
}

}  // namespace content
