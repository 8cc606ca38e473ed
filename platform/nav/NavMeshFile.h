#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "platform/nav/NavMesh.h"

namespace nav {

// The baked form of a NavMesh: a header (magic, version, the geometry's and
// settings' hashes, Detour's parameters, the bounds), every tile's data as
// Detour made it, and a checksum over all of it. Detour trusts every index
// inside a tile, so a file is read in stages, each refusing what it cannot
// vouch for before anything reaches Detour: the checksum, the header, the
// hashes, the parameters, then each tile's own header against its size.
class NavMeshFile {
  public:
    static std::vector<std::uint8_t> Save(const NavMesh& mesh);
    // Null, with the reason in error, for a damaged file or one baked from
    // other geometry or settings than those given.
    static std::unique_ptr<NavMesh> Load(std::span<const std::uint8_t> bytes,
                                         std::uint64_t geometryHash, std::uint64_t settingsHash,
                                         std::string* error);

  private:
    explicit NavMeshFile(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    std::unique_ptr<NavMesh> Read(std::uint64_t geometryHash, std::uint64_t settingsHash,
                                  std::string* error);
    bool CheckChecksum();
    bool ReadHeader(std::uint64_t geometryHash, std::uint64_t settingsHash);
    bool ReadParameters();
    bool MakeMesh();
    bool ReadTiles();
    bool ReadTile();
    bool Finish();
    bool Fail(const char* why);

    std::uint32_t U32();
    std::uint64_t U64();
    float F();

    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    bool ok_ = true;  // no read has run past the end
    std::string problem_;
    std::unique_ptr<NavMesh> out_;
    std::uint64_t geometryHash_ = 0, settingsHash_ = 0;
    dtNavMeshParams params_{};
    float bounds_[7] = {};  // the mesh's bounds, then how far up a path end may snap
    std::uint32_t tileCount_ = 0;
};

}  // namespace nav
