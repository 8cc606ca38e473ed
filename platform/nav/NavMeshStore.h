#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace nav {

// Baked nav meshes on disk, so a process that enters the city reads
// milliseconds of file instead of baking for most of a second. A file is
// taken only when the hashes in it are those of the geometry and settings at
// hand; a stale or damaged one is baked again and written over, atomically
// (a temporary file beside it, then a rename), so a reader never meets half
// a file even with several processes at work.
class NavMeshStore {
  public:
    // Where baked meshes are kept: $CITYRUN_CACHE_DIR when set (tests point
    // it at a scratch folder), else $XDG_CACHE_HOME/cityrun, else
    // ~/.cache/cityrun; empty when no folder can be named.
    static std::string CacheFolder();

    // The mesh for geometry and settings: the shipped file's when it holds
    // them, else the cached file's (name within CacheFolder()), else baked
    // and written to the cache. Null, with the reason in error, when nothing
    // can be baked. origin says which: "shipped", "cached" or "built".
    // `shippedBytes`: the shipped file as its reader already holds it, taken
    // in place of the file; null: the file is read.
    static std::shared_ptr<NavMesh> LoadOrBake(const std::string& shipped, const std::string& name,
                                               const NavGeometry& geometry,
                                               const NavMeshSettings& settings,
                                               std::string* origin = nullptr,
                                               std::string* error = nullptr,
                                               const std::string* shippedBytes = nullptr);

    // Null, with the reason, when the file is missing, damaged or baked from
    // other geometry or settings.
    static std::unique_ptr<NavMesh> Read(const std::string& path, std::uint64_t geometryHash,
                                         std::uint64_t settingsHash, std::string* error = nullptr);
    // The same from a file's bytes.
    static std::unique_ptr<NavMesh> FromBytes(const std::string& bytes, std::uint64_t geometryHash,
                                              std::uint64_t settingsHash,
                                              std::string* error = nullptr);
    // Writes to a temporary file beside path and renames it into place;
    // false, with the reason, when the folder cannot be made or written.
    static bool Write(const std::string& path, const NavMesh& mesh, std::string* error = nullptr);
};

}  // namespace nav
