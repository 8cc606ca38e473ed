#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace nav {

namespace {

constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
constexpr std::size_t kPathRoom = 64;
constexpr int kMaxQueryNodes = 8192;
constexpr std::uint32_t kMagic = 0x564e5243;  // "CRNV"
constexpr std::uint32_t kVersion = 1;
constexpr unsigned short kWalkFlag = 1;

// Detour's default 32-bit references share 22 bits between tiles and
// polygons (the rest is the salt).
constexpr int kRefBits = 22;

int BitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* x) : p(x) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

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

struct Reader {
    const std::vector<std::uint8_t>& in;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t U32() {
        if (at + 4 > in.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += 4;
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t lo = U32();
        return lo | (static_cast<std::uint64_t>(U32()) << 32);
    }
    float F() { return std::bit_cast<float>(U32()); }
};

std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

}  // namespace

std::uint64_t NavMeshSettings::Hash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (float f : {cellSize, cellHeight, agentHeight, agentRadius, agentMaxClimb, agentMaxSlope,
                    regionMinSize, regionMergeSize, edgeMaxLength, edgeMaxError,
                    detailSampleDistance, detailSampleMaxError}) {
        mix(std::bit_cast<std::uint32_t>(f));
    }
    mix(static_cast<std::uint32_t>(tileSize));
    return h;
}

float NavMeshPath::Length() const {
    float total = 0.f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
}

bool NavMesh::InitQuery() {
    query_ = dtAllocNavMeshQuery();
    return query_ && !dtStatusFailed(query_->init(mesh_, kMaxQueryNodes));
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& s,
                                        std::string* error) {
    const int nv = static_cast<int>(geometry.vertices.size());
    std::vector<int> tris;
    tris.reserve(geometry.indices.size());
    for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        int a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
        tris.insert(tris.end(), {a, b, c});
    }
    if (tris.empty()) {
        Fail(error, "no triangles");
        return nullptr;
    }
    if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || s.tileSize < 8) {
        Fail(error, "bad settings");
        return nullptr;
    }
    const float* verts = &geometry.vertices[0].x;
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Multiplied wide: a huge area must fail the guard, not overflow before it.
    const long long tiles = static_cast<long long>(tw) * th;
    if (tiles > (1ll << (kRefBits - 6))) {
        Fail(error, "too many tiles");
        return nullptr;
    }
    const int tileBits = BitsFor(std::max(1, static_cast<int>(tiles)));
    if (tileBits > kRefBits - 6) {
        Fail(error, "too many tiles");
        return nullptr;
    }
    const int polyBits = kRefBits - tileBits;

    std::unique_ptr<NavMesh> out(new NavMesh());
    out->mesh_ = dtAllocNavMesh();
    dtNavMeshParams params{};
    params.orig[0] = bmin[0];
    params.orig[1] = bmin[1];
    params.orig[2] = bmin[2];
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(&params))) {
        Fail(error, "could not make the mesh");
        return nullptr;
    }

    // Each triangle's footprint, so a tile rasterises only what touches it.
    const int nt = static_cast<int>(tris.size() / 3);
    std::vector<float> tb(static_cast<std::size_t>(nt) * 4);
    for (int t = 0; t < nt; ++t) {
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v =
                geometry
                    .vertices[static_cast<std::size_t>(tris[static_cast<std::size_t>(3 * t + k)])];
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            z0 = std::min(z0, v.z);
            z1 = std::max(z1, v.z);
        }
        float* b = &tb[static_cast<std::size_t>(t) * 4];
        b[0] = x0, b[1] = z0, b[2] = x1, b[3] = z1;
    }

    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> areas;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            float tmin[3] = {bmin[0] + static_cast<float>(tx) * tileWorld, bmin[1],
                             bmin[2] + static_cast<float>(ty) * tileWorld};
            float tmax[3] = {bmin[0] + static_cast<float>(tx + 1) * tileWorld, bmax[1],
                             bmin[2] + static_cast<float>(ty + 1) * tileWorld};
            const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
            rcVcopy(cfg.bmin, tmin);
            rcVcopy(cfg.bmax, tmax);
            cfg.bmin[0] -= pad;
            cfg.bmin[2] -= pad;
            cfg.bmax[0] += pad;
            cfg.bmax[2] += pad;

            tileTris.clear();
            for (int t = 0; t < nt; ++t) {
                const float* b = &tb[static_cast<std::size_t>(t) * 4];
                if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] ||
                    b[1] > cfg.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(), tris.begin() + 3 * t, tris.begin() + 3 * t + 3);
            }
            const int ntt = static_cast<int>(tileTris.size() / 3);
            if (ntt == 0) continue;

            Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
            if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin,
                                                 cfg.bmax, cfg.cs, cfg.ch)) {
                Fail(error, "out of memory");
                return nullptr;
            }
            areas.assign(static_cast<std::size_t>(ntt), 0);
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tileTris.data(), ntt,
                                    areas.data());
            if (!rcRasterizeTriangles(&ctx, verts, nv, tileTris.data(), areas.data(), ntt, *solid,
                                      cfg.walkableClimb)) {
                Fail(error, "could not rasterise");
                return nullptr;
            }
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

            Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
            if (!chf.p ||
                !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid,
                                           *chf) ||
                !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
                !rcBuildDistanceField(&ctx, *chf) ||
                !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                cfg.mergeRegionArea)) {
                Fail(error, "could not build regions");
                return nullptr;
            }
            Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
            if (!cset.p ||
                !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
                Fail(error, "could not build contours");
                return nullptr;
            }
            if (cset->nconts == 0) continue;
            Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
            if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
                Fail(error, "could not build polygons");
                return nullptr;
            }
            Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
            if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                                   cfg.detailSampleMaxError, *dmesh)) {
                Fail(error, "could not build the detail mesh");
                return nullptr;
            }
            if (pmesh->npolys == 0) continue;
            if (pmesh->npolys > params.maxPolys) {
                Fail(error, "a tile has too many polygons");
                return nullptr;
            }
            for (int i = 0; i < pmesh->npolys; ++i) {
                pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
            }

            dtNavMeshCreateParams p{};
            p.verts = pmesh->verts;
            p.vertCount = pmesh->nverts;
            p.polys = pmesh->polys;
            p.polyAreas = pmesh->areas;
            p.polyFlags = pmesh->flags;
            p.polyCount = pmesh->npolys;
            p.nvp = pmesh->nvp;
            p.detailMeshes = dmesh->meshes;
            p.detailVerts = dmesh->verts;
            p.detailVertsCount = dmesh->nverts;
            p.detailTris = dmesh->tris;
            p.detailTriCount = dmesh->ntris;
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentMaxClimb;
            p.tileX = tx;
            p.tileY = ty;
            p.tileLayer = 0;
            rcVcopy(p.bmin, pmesh->bmin);
            rcVcopy(p.bmax, pmesh->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size)) {
                Fail(error, "could not make tile data");
                return nullptr;
            }
            if (dtStatusFailed(out->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                Fail(error, "could not add a tile");
                return nullptr;
            }
            ++out->tiles_;
            out->polys_ += pmesh->npolys;
        }
    }
    if (out->tiles_ == 0) {
        Fail(error, "nothing walkable");
        return nullptr;
    }
    if (!out->InitQuery()) {
        Fail(error, "could not make the query");
        return nullptr;
    }
    out->geometryHash_ = geometry.Hash();
    out->settingsHash_ = s.Hash();
    out->bmin_ = {bmin[0], bmin[1], bmin[2]};
    out->bmax_ = {bmax[0], bmax[1], bmax[2]};
    out->extentUp_ = std::max(2.f, s.agentHeight);
    return out;
}

std::vector<std::uint8_t> NavMesh::Save() const {
    std::vector<std::uint8_t> out;
    Put32(out, kMagic);
    Put32(out, kVersion);
    Put64(out, geometryHash_);
    Put64(out, settingsHash_);
    const dtNavMeshParams* params = mesh_->getParams();
    for (float f :
         {params->orig[0], params->orig[1], params->orig[2], params->tileWidth, params->tileHeight})
        PutF(out, f);
    Put32(out, static_cast<std::uint32_t>(params->maxTiles));
    Put32(out, static_cast<std::uint32_t>(params->maxPolys));
    for (float f : {bmin_.x, bmin_.y, bmin_.z, bmax_.x, bmax_.y, bmax_.z, extentUp_}) PutF(out, f);
    const dtNavMesh& mesh = *mesh_;
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t && t->header && t->dataSize > 0) tiles.push_back(t);
    }
    Put32(out, static_cast<std::uint32_t>(tiles.size()));
    for (const dtMeshTile* t : tiles) {
        Put32(out, static_cast<std::uint32_t>(t->dataSize));
        out.insert(out.end(), t->data, t->data + t->dataSize);
    }
    // Detour trusts every index inside a tile, so a file that changed on disk
    // must be refused before any of it reaches Detour.
    Put64(out, Checksum(out.data(), out.size()));
    return out;
}

std::unique_ptr<NavMesh> NavMesh::Load(const std::vector<std::uint8_t>& bytes,
                                       std::uint64_t geometryHash, std::uint64_t settingsHash,
                                       std::string* error) {
    Reader r{bytes};
    if (bytes.size() < 8 + 8) {
        Fail(error, "not a baked nav mesh");
        return nullptr;
    }
    {
        Reader tail{bytes, bytes.size() - 8};
        if (tail.U64() != Checksum(bytes.data(), bytes.size() - 8)) {
            Fail(error, "damaged file");
            return nullptr;
        }
    }
    if (r.U32() != kMagic || !r.ok) {
        Fail(error, "not a baked nav mesh");
        return nullptr;
    }
    if (r.U32() != kVersion) {
        Fail(error, "baked with another version");
        return nullptr;
    }
    const std::uint64_t gh = r.U64();
    const std::uint64_t sh = r.U64();
    if (!r.ok) {
        Fail(error, "truncated");
        return nullptr;
    }
    if (gh != geometryHash) {
        Fail(error, "baked from other geometry");
        return nullptr;
    }
    if (sh != settingsHash) {
        Fail(error, "baked with other settings");
        return nullptr;
    }
    dtNavMeshParams params{};
    params.orig[0] = r.F();
    params.orig[1] = r.F();
    params.orig[2] = r.F();
    params.tileWidth = r.F();
    params.tileHeight = r.F();
    params.maxTiles = static_cast<int>(r.U32());
    params.maxPolys = static_cast<int>(r.U32());
    float b[7];
    for (float& f : b) f = r.F();
    const std::uint32_t count = r.U32();
    if (!r.ok || params.maxTiles <= 0 || params.maxPolys <= 0 ||
        BitsFor(params.maxTiles) + BitsFor(params.maxPolys) > kRefBits ||
        count > static_cast<std::uint32_t>(params.maxTiles) || !(params.tileWidth > 0.f)) {
        Fail(error, "damaged header");
        return nullptr;
    }
    std::unique_ptr<NavMesh> out(new NavMesh());
    out->mesh_ = dtAllocNavMesh();
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(&params))) {
        Fail(error, "damaged header");
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = r.U32();
        if (!r.ok || size < sizeof(dtMeshHeader) || r.at + size > bytes.size() - 8) {
            Fail(error, "truncated");
            return nullptr;
        }
        // Detour trusts a tile's header for every offset within it, so a tile
        // is taken only when its header adds up to exactly its size.
        dtMeshHeader h;
        std::memcpy(&h, bytes.data() + r.at, sizeof h);
        const auto align = [](std::size_t x) { return (x + 3) & ~std::size_t(3); };
        const std::size_t expect =
            align(sizeof(dtMeshHeader)) +
            align(sizeof(float) * 3 * static_cast<std::size_t>(std::max(0, h.vertCount))) +
            align(sizeof(dtPoly) * static_cast<std::size_t>(std::max(0, h.polyCount))) +
            align(sizeof(dtLink) * static_cast<std::size_t>(std::max(0, h.maxLinkCount))) +
            align(sizeof(dtPolyDetail) * static_cast<std::size_t>(std::max(0, h.detailMeshCount))) +
            align(sizeof(float) * 3 * static_cast<std::size_t>(std::max(0, h.detailVertCount))) +
            align(sizeof(unsigned char) * 4 *
                  static_cast<std::size_t>(std::max(0, h.detailTriCount))) +
            align(sizeof(dtBVNode) * static_cast<std::size_t>(std::max(0, h.bvNodeCount))) +
            align(sizeof(dtOffMeshConnection) *
                  static_cast<std::size_t>(std::max(0, h.offMeshConCount)));
        if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || expect != size ||
            h.polyCount > params.maxPolys) {
            Fail(error, "damaged tile");
            return nullptr;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + r.at, size);
        r.at += size;
        if (dtStatusFailed(
                out->mesh_->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            Fail(error, "damaged tile");
            return nullptr;
        }
        ++out->tiles_;
        out->polys_ += h.polyCount;
    }
    if (out->tiles_ == 0 || !out->InitQuery()) {
        Fail(error, "no tiles");
        return nullptr;
    }
    out->geometryHash_ = gh;
    out->settingsHash_ = sh;
    out->bmin_ = {b[0], b[1], b[2]};
    out->bmax_ = {b[3], b[4], b[5]};
    out->extentUp_ = b[6];
    return out;
}

bool NavMesh::SamplePosition(glm::vec3 source, float maxDistance, NavMeshHit& hit) const {
    if (!(maxDistance > 0.f) || !std::isfinite(maxDistance)) return false;
    dtQueryFilter filter;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&source.x, ext, &filter, &ref, nearest)) || !ref)
        return false;
    glm::vec3 p{nearest[0], nearest[1], nearest[2]};
    const float d = glm::length(p - source);
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    return true;
}

bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = PathStatus::Invalid;
    dtQueryFilter filter;
    const float ext[3] = {2.f, extentUp_, 2.f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, &filter, &startRef, start)) ||
        !startRef)
        return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, ext, &filter, &endRef, end)) || !endRef) {
        // The goal is off the mesh: head for the nearest walkable point
        // within a wider reach.
        const float wide[3] = {25.f, extentUp_ * 2.f, 25.f};
        if (dtStatusFailed(query_->findNearestPoly(&to.x, wide, &filter, &endRef, end)) || !endRef)
            return false;
    }
    static thread_local std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    dtStatus st = query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys,
                                   kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) ||
                   polys[static_cast<std::size_t>(npolys - 1)] != endRef;
    float goal[3] = {end[0], end[1], end[2]};
    if (polys[static_cast<std::size_t>(npolys - 1)] != endRef) {
        query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], end, goal, nullptr);
    }
    static thread_local std::vector<float> straight(kMaxCorners * 3);
    int ncorners = 0;
    st = query_->findStraightPath(start, goal, polys.data(), npolys, straight.data(), nullptr,
                                  nullptr, &ncorners, kMaxCorners);
    if (dtStatusFailed(st) || ncorners == 0) return false;
    // Room for a long walk from the first path on, so an agent that re-plans
    // all the time grows its list a handful of times at most.
    const auto n = static_cast<std::size_t>(ncorners);
    if (path.corners.capacity() < n) path.corners.reserve(std::max(kPathRoom, 2 * n));
    for (int i = 0; i < ncorners; ++i) {
        const float* c = &straight[static_cast<std::size_t>(i) * 3];
        path.corners.push_back({c[0], c[1], c[2]});
    }
    path.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return true;
}

}  // namespace nav
