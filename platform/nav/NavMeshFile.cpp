/*
 * Turns a NavMesh into one block of bytes and back. Save appends the fields in a fixed order, and
 * Read takes them in that same order with the cursor at_, so the two sides must change together.
 * Numbers are written low byte first and floats by their bits, while tiles are copied exactly as
 * Detour holds them in memory, which ties a file to Detour's struct layout. A read past the end
 * clears ok_ and yields zero, so a stage can read several fields and check once. The mesh is
 * handed out only after every stage has passed.
 */
#include "platform/nav/NavMeshFile.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace nav {

namespace {

constexpr std::uint32_t kMagic = 0x564e5243;  // "CRNV"
// Raise this when the layout changes, so that older files are refused instead of misread.
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kChecksumBytes = 8;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
void PutF(std::vector<std::uint8_t>& out, float f) {
    Put32(out, std::bit_cast<std::uint32_t>(f));
}

// Each byte is xored in before the multiply, so swapped bytes matter as well as changed ones.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The size Detour's own tile layout gives for the counts in a tile's header.
std::size_t TileBytes(const dtMeshHeader& h) {
    // Rounds up to a multiple of 4, as Detour does for each section separately: 5 becomes 8, and 8
    // stays 8.
    const auto align = [](std::size_t x) { return (x + 3) & ~std::size_t(3); };
    // A negative count is taken as 0; cast directly, it would become a huge size.
    const auto count = [](int n) { return static_cast<std::size_t>(std::max(0, n)); };
    return align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * count(h.vertCount)) +
           align(sizeof(dtPoly) * count(h.polyCount)) +
           align(sizeof(dtLink) * count(h.maxLinkCount)) +
           align(sizeof(dtPolyDetail) * count(h.detailMeshCount)) +
           align(sizeof(float) * 3 * count(h.detailVertCount)) +
           align(sizeof(unsigned char) * 4 * count(h.detailTriCount)) +
           align(sizeof(dtBVNode) * count(h.bvNodeCount)) +
           align(sizeof(dtOffMeshConnection) * count(h.offMeshConCount));
}

}  // namespace

std::vector<std::uint8_t> NavMeshFile::Save(const NavMesh& mesh) {
    std::vector<std::uint8_t> out;
    // Everything ahead of the first tile takes 84 bytes: 24 for magic, version and hashes, 20 for
    // origin and tile sizes, 8 for the limits, 28 for bounds and snap height, and 4 for the tile
    // count.
    Put32(out, kMagic);
    Put32(out, kVersion);
    Put64(out, mesh.geometryHash_);
    Put64(out, mesh.settingsHash_);
    const dtNavMeshParams* params = mesh.mesh_->getParams();
    for (float f :
         {params->orig[0], params->orig[1], params->orig[2], params->tileWidth, params->tileHeight})
        PutF(out, f);
    Put32(out, static_cast<std::uint32_t>(params->maxTiles));
    Put32(out, static_cast<std::uint32_t>(params->maxPolys));
    for (float f : {mesh.bmin_.x, mesh.bmin_.y, mesh.bmin_.z, mesh.bmax_.x, mesh.bmax_.y,
                    mesh.bmax_.z, mesh.extentUp_})
        PutF(out, f);
    const dtNavMesh& detour = *mesh.mesh_;
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < detour.getMaxTiles(); ++i) {
        const dtMeshTile* t = detour.getTile(i);
        // Detour keeps a fixed array of slots, and an unused one has no header. The tiles are
        // collected first because their number is written ahead of them.
        if (t && t->header && t->dataSize > 0) tiles.push_back(t);
    }
    Put32(out, static_cast<std::uint32_t>(tiles.size()));
    for (const dtMeshTile* t : tiles) {
        Put32(out, static_cast<std::uint32_t>(t->dataSize));
        out.insert(out.end(), t->data, t->data + t->dataSize);
    }
    // The sum is computed before Put64 appends it, so it covers all the bytes in front of it and
    // not itself.
    Put64(out, Checksum(out.data(), out.size()));
    return out;
}

std::unique_ptr<NavMesh> NavMeshFile::Load(std::span<const std::uint8_t> bytes,
                                           std::uint64_t geometryHash, std::uint64_t settingsHash,
                                           std::string* error) {
    return NavMeshFile(bytes).Read(geometryHash, settingsHash, error);
}

std::unique_ptr<NavMesh> NavMeshFile::Read(std::uint64_t geometryHash, std::uint64_t settingsHash,
                                           std::string* error) {
    // The checksum is tested before any field is used, and the mesh parameters before the tiles
    // that are added under them.
    if (CheckChecksum() && ReadHeader(geometryHash, settingsHash) && ReadParameters() &&
        MakeMesh() && ReadTiles() && Finish())
        return std::move(out_);
    if (error) *error = problem_;
    return nullptr;
}

bool NavMeshFile::Fail(const char* why) {
    problem_ = why;
    return false;
}

std::uint32_t NavMeshFile::U32() {
    // The cursor stays put on a short read and ok_ is not set again, so one check after a run of
    // reads covers them all.
    if (at_ + 4 > in_.size()) {
        ok_ = false;
        return 0;
    }
    std::uint32_t v = 0;
    // Widened before the shift, since the top byte moved up 24 bits would not fit a signed int.
    // The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
}

std::uint64_t NavMeshFile::U64() {
    // The low half is read in its own statement because the order of two calls within one
    // expression is not fixed.
    std::uint64_t lo = U32();
    return lo | (static_cast<std::uint64_t>(U32()) << 32);
}

float NavMeshFile::F() {
    return std::bit_cast<float>(U32());
}

bool NavMeshFile::CheckChecksum() {
    // The least that can hold magic, version and checksum, 16 bytes; it also keeps the subtraction
    // below from wrapping.
    if (in_.size() < 8 + kChecksumBytes) return Fail("not a baked nav mesh");
    const std::size_t body = in_.size() - kChecksumBytes;
    // Jumps to the stored sum and then back to the start for the header. In a file of 100 bytes
    // the sum sits at 92 and covers bytes 0 to 91.
    at_ = body;
    const std::uint64_t stored = U64();
    at_ = 0;
    return stored == Checksum(in_.data(), body) || Fail("damaged file");
}

bool NavMeshFile::ReadHeader(std::uint64_t geometryHash, std::uint64_t settingsHash) {
    if (U32() != kMagic || !ok_) return Fail("not a baked nav mesh");
    // Checked before the hashes, as the layout of what follows depends on it.
    if (U32() != kVersion) return Fail("baked with another version");
    geometryHash_ = U64();
    settingsHash_ = U64();
    if (!ok_) return Fail("truncated");
    if (geometryHash_ != geometryHash) return Fail("baked from other geometry");
    if (settingsHash_ != settingsHash) return Fail("baked with other settings");
    return true;
}

bool NavMeshFile::ReadParameters() {
    params_.orig[0] = F();
    params_.orig[1] = F();
    params_.orig[2] = F();
    params_.tileWidth = F();
    params_.tileHeight = F();
    // A value too big for an int turns negative here and is refused by the tests for more than
    // zero below.
    params_.maxTiles = static_cast<int>(U32());
    params_.maxPolys = static_cast<int>(U32());
    for (float& f : bounds_) f = F();
    tileCount_ = U32();
    // The positive checks come first so that the later terms work on sensible numbers. Limits of
    // 16 tiles and 262144 polygons need 4 + 18 = 22 bits and just fit a reference.
    const bool fits = ok_ && params_.maxTiles > 0 && params_.maxPolys > 0 &&
                      NavMesh::BitsFor(params_.maxTiles) + NavMesh::BitsFor(params_.maxPolys) <=
                          NavMesh::kRefBits &&
                      tileCount_ <= static_cast<std::uint32_t>(params_.maxTiles) &&
                      params_.tileWidth > 0.f;
    return fits || Fail("damaged header");
}

bool NavMeshFile::MakeMesh() {
    out_.reset(new NavMesh());
    out_->mesh_ = dtAllocNavMesh();
    return (out_->mesh_ && !dtStatusFailed(out_->mesh_->init(&params_))) || Fail("damaged header");
}

bool NavMeshFile::ReadTiles() {
    for (std::uint32_t i = 0; i < tileCount_; ++i) {
        if (!ReadTile()) return false;
    }
    return true;
}

// Detour trusts a tile's header for every offset within it, so a tile is
// taken only when its header adds up to exactly its size.
bool NavMeshFile::ReadTile() {
    const std::uint32_t size = U32();
    // The size must cover a header before one is copied out, and the tile must end before the
    // checksum.
    if (!ok_ || size < sizeof(dtMeshHeader) || at_ + size > in_.size() - kChecksumBytes)
        return Fail("truncated");
    dtMeshHeader h;
    // Copied into a local because a tile can begin at any byte offset, where reading it in place
    // could be misaligned.
    std::memcpy(&h, in_.data() + at_, sizeof h);
    // The polygon limit matters here for the same reason as in the builder: an index beyond it
    // would not fit a reference.
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || TileBytes(h) != size ||
        h.polyCount > params_.maxPolys)
        return Fail("damaged tile");
    // Comes from Detour's allocator because the mesh releases its tiles with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
    std::memcpy(data, in_.data() + at_, size);
    at_ += size;
    if (dtStatusFailed(
            out_->mesh_->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
        // The mesh takes over the data only on success. A second tile for the same grid place is
        // among the cases that end here.
        dtFree(data);
        return Fail("damaged tile");
    }
    ++out_->tiles_;
    out_->polys_ += h.polyCount;
    return true;
}

bool NavMeshFile::Finish() {
    // A mesh without tiles is refused, just as the builder refuses to make one.
    if (out_->tiles_ == 0 || !out_->InitQuery()) return Fail("no tiles");
    out_->geometryHash_ = geometryHash_;
    out_->settingsHash_ = settingsHash_;
    out_->bmin_ = {bounds_[0], bounds_[1], bounds_[2]};
    out_->bmax_ = {bounds_[3], bounds_[4], bounds_[5]};
    // Restored from the file so that path ends snap as far on a loaded mesh as on the one that was
    // saved.
    out_->extentUp_ = bounds_[6];
    return true;
}

}  // namespace nav
