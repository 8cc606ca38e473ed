/*
 * Finds a baked mesh for a given geometry and settings by trying sources from cheapest to dearest.
 * LoadOrBake takes the shipped file or its bytes, then the cached file, then bakes, and hands a
 * fresh bake to Write for the next run. Read and FromBytes both end in NavMesh::Load with the two
 * hashes, so a file from disk and bytes already in memory pass the same check. Nothing is kept
 * between calls but the counter that names temporary files.
 */
#include "platform/nav/NavMeshStore.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/engine/InputFile.h"
#include "platform/engine/Log.h"

namespace nav {

namespace fs = std::filesystem;

std::string NavMeshStore::CacheFolder() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset, so the search goes on to the next one.
        return v && *v ? std::string(v) : std::string();
    };
    // The override is used as it stands, while the other two get a subfolder:
    // XDG_CACHE_HOME=/tmp/c gives /tmp/c/cityrun.
    if (std::string over = env("CITYRUN_CACHE_DIR"); !over.empty()) return over;
    if (std::string xdg = env("XDG_CACHE_HOME"); !xdg.empty())
        return (fs::path(xdg) / "cityrun").string();
    if (std::string home = env("HOME"); !home.empty())
        return (fs::path(home) / ".cache" / "cityrun").string();
    return {};
}

std::unique_ptr<NavMesh> NavMeshStore::Read(const std::string& path, std::uint64_t geometryHash,
                                            std::uint64_t settingsHash, std::string* error) {
    std::string problem;
    std::optional<std::string> text = engine::ReadInputFile(path, &problem);
    if (!text) {
        if (error) *error = problem;
        return nullptr;
    }
    return FromBytes(*text, geometryHash, settingsHash, error);
}

std::unique_ptr<NavMesh> NavMeshStore::FromBytes(const std::string& text,
                                                 std::uint64_t geometryHash,
                                                 std::uint64_t settingsHash, std::string* error) {
    // Read in place: a copy would add the file's size again to the peak of
    // the process at the moment it enters the city.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    return NavMesh::Load(bytes, geometryHash, settingsHash, error);
}

bool NavMeshStore::Write(const std::string& path, const NavMesh& mesh, std::string* error) {
    std::error_code ec;
    const fs::path target(path);
    // A bare file name has no parent to make, and a folder that already exists is not an error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        if (error) *error = "cannot make " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // One name per process and call: writers in other processes never share
    // a temporary file, and the last rename wins whole.
    static std::atomic<unsigned> seq{0};
    // The temporary file sits in the target's own folder because a rename can't cross file
    // systems. For city.nav in process 4242 the first call writes city.nav.tmp-4242-0 and the
    // second city.nav.tmp-4242-1.
    const fs::path temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(seq.fetch_add(1));
    const std::vector<std::uint8_t> bytes = mesh.Save();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Flushing brings a late write error, such as a full disk, to light before the rename; the
        // closing brace then closes the file.
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // A separate code for the clean-up keeps the rename's own error in ec for the message
        // below.
        std::error_code ignored;
        fs::remove(temp, ignored);
        if (error) *error = "cannot rename into " + path + ": " + ec.message();
        return false;
    }
    return true;
}

std::shared_ptr<NavMesh> NavMeshStore::LoadOrBake(const std::string& shipped,
                                                  const std::string& name,
                                                  const NavGeometry& geometry,
                                                  const NavMeshSettings& settings,
                                                  std::string* origin, std::string* error,
                                                  const std::string* shippedBytes) {
    const std::uint64_t gh = geometry.Hash(), sh = settings.Hash();
    // Bytes passed in are considered only together with a non-empty shipped path, and then the
    // file itself need not exist.
    if (!shipped.empty() && (shippedBytes || fs::exists(shipped))) {
        std::string why;
        if (auto mesh = shippedBytes ? FromBytes(*shippedBytes, gh, sh, &why)
                                     : Read(shipped, gh, sh, &why)) {
            if (origin) *origin = "shipped";
            return mesh;
        }
        engine::Log::Debug("NavMesh: baked file " + shipped + " not used (" + why + ")");
    }
    const std::string folder = CacheFolder();
    // Without a folder or a name there is no cache: the mesh is baked and returned but not
    // written.
    const std::string cached =
        folder.empty() || name.empty() ? std::string() : (fs::path(folder) / name).string();
    if (!cached.empty() && fs::exists(cached)) {
        std::string why;
        if (auto mesh = Read(cached, gh, sh, &why)) {
            if (origin) *origin = "cached";
            return mesh;
        }
        engine::Log::Debug("NavMesh: baked file " + cached + " not used (" + why + "); building");
    }
    std::shared_ptr<NavMesh> built(NavMesh::Build(geometry, settings, error));
    if (!built) return nullptr;
    if (origin) *origin = "built";
    if (!cached.empty()) {
        std::string why;
        // A mesh that can't be stored is still good for this run, so the reason goes to the log
        // and not to error.
        if (!Write(cached, *built, &why)) engine::Log::Debug("NavMesh: not kept: " + why);
    }
    return built;
}

}  // namespace nav
