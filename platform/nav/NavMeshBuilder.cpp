/*
 * Bakes triangles into a tiled Detour mesh through a chain of stages that hand their results on
 * through members, so each stage needs those before it. The voxel sizes in config_ are set once,
 * while its box is rewritten for every tile and read by the triangle selection and the rasteriser.
 * Each tile's intermediate Recast objects live in a local Tile and are freed when that tile is
 * done; what remains is the tile data given to Detour. A stage that fails records its reason
 * through Fail, and the false it returns stops the chain.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/WholeTriangles.h"

namespace nav {

namespace {

// Detour's default query filter passes polygons that have at least one flag bit set, so any
// nonzero value makes a polygon walkable and 0 shuts it out.
constexpr unsigned short kWalkFlag = 1;

// Frees a Recast object with its matching function on scope exit. The pointer is assigned straight
// to p, so assign it once: a second assignment would lose the first object.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    Owned() = default;
    ~Owned() {
        if (p) Free(p);
    }
    // A copy would free the same object twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

}  // namespace

// The products of one tile in the order they are made. The compact field has to outlive the
// contours, because the detail mesh reads its heights again.
struct NavMeshBuilder::Tile {
    Owned<rcHeightfield, rcFreeHeightField> solid;
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact;
    Owned<rcContourSet, rcFreeContourSet> contours;
    Owned<rcPolyMesh, rcFreePolyMesh> polygons;
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail;
};

NavMeshBuilder::NavMeshBuilder(const NavGeometry& geometry, const NavMeshSettings& settings)
    : geometry_(geometry), settings_(settings) {}

// Returns false so that a stage can end with "condition || Fail(...)" and report in one
// expression.
bool NavMeshBuilder::Fail(const char* why) {
    problem_ = why;
    return false;
}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(std::string* error) {
    // NavMesh's constructor is private and open to this class as a friend, which make_unique is
    // not.
    out_.reset(new NavMesh());
    // The && chain fixes the order and stops at the first failure, so problem_ holds that stage's
    // reason. The error string is left alone on success.
    if (GatherTriangles() && Configure() && PlanTiles() && MakeMesh() && BakeTiles() && Finish())
        return std::move(out_);
    if (error) *error = problem_;
    return nullptr;
}

bool NavMeshBuilder::GatherTriangles() {
    triangles_ = engine::WholeTriangles(geometry_.indices, geometry_.vertices.size());
    return !triangles_.empty() || Fail("no triangles");
}

bool NavMeshBuilder::Configure() {
    const NavMeshSettings& s = settings_;
    // The negated comparisons refuse NaN as well as zero and below; the cell sizes are divisors
    // further down.
    if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || s.tileSize < 8) return Fail("bad settings");
    // The bounds cover all vertices, including those that no triangle uses, so a stray vertex
    // enlarges the tile grid.
    rcCalcBounds(&geometry_.vertices[0].x, static_cast<int>(geometry_.vertices.size()), bmin_,
                 bmax_);
    rcConfig& cfg = config_;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent: height and radius up, climb down, so the mesh does not promise
    // more than the agent can do. With the defaults, a radius of 0.4 over cells of 0.3 becomes 2
    // cells, and a climb of 0.5 over 0.2 becomes 2 voxels.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square, Recast wants its area: 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion eats in from walls up to the agent's radius away, so each tile must see that far
    // past its edge, with 3 cells to spare. By default this is 5 cells, making the grid 96 + 2 * 5
    // = 106 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Zero turns height sampling off in Recast; from 0.9 on, the voxel count is turned into
    // metres, 6 * 0.3 = 1.8 by default.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    return true;
}

bool NavMeshBuilder::PlanTiles() {
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin_, bmax_, config_.cs, &gw, &gh);
    // Rounds up so that a partly filled last tile is counted: 200 cells in tiles of 96 give (200 +
    // 95) / 96 = 3. An extent of less than half a cell gives no tiles, and BakeTiles then fails
    // with nothing walkable.
    tilesAcross_ = (gw + config_.tileSize - 1) / config_.tileSize;
    tilesDown_ = (gh + config_.tileSize - 1) / config_.tileSize;
    tileWorld_ = static_cast<float>(config_.tileSize) * config_.cs;
    // Multiplied wide: a huge area must fail the guard, not overflow before it.
    const long long tiles = static_cast<long long>(tilesAcross_) * tilesDown_;
    // Keeps at least 6 of the 22 shared bits for polygons, which allows up to 65536 tiles.
    if (tiles > (1ll << (NavMesh::kRefBits - 6))) return Fail("too many tiles");
    const int tileBits = NavMesh::BitsFor(std::max(1, static_cast<int>(tiles)));
    if (tileBits > NavMesh::kRefBits - 6) return Fail("too many tiles");
    params_.orig[0] = bmin_[0];
    params_.orig[1] = bmin_[1];
    params_.orig[2] = bmin_[2];
    params_.tileWidth = tileWorld_;
    params_.tileHeight = tileWorld_;
    // Tiles take the bits they need and polygons get the rest. 12 tiles need 4 bits, so there is
    // room for 16 tiles of up to 2^18 = 262144 polygons each.
    params_.maxTiles = 1 << tileBits;
    params_.maxPolys = 1 << (NavMesh::kRefBits - tileBits);
    return true;
}

bool NavMeshBuilder::MakeMesh() {
    // The mesh belongs to out_ from here on, so a later failure frees it with out_.
    out_->mesh_ = dtAllocNavMesh();
    return (out_->mesh_ && !dtStatusFailed(out_->mesh_->init(&params_))) ||
           Fail("could not make the mesh");
}

// Each triangle's footprint, so a tile rasterises only what touches it.
void NavMeshBuilder::MeasureFootprints() {
    const std::size_t nt = triangles_.size() / 3;
    footprints_.resize(nt * 4);
    for (std::size_t t = 0; t < nt; ++t) {
        // Starts inside out, so the first corner replaces all four values. Height is left out
        // because tiles divide only the ground plane.
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::vec3& v =
                geometry_.vertices[static_cast<std::size_t>(triangles_[3 * t + k])];
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            z0 = std::min(z0, v.z);
            z1 = std::max(z1, v.z);
        }
        float* b = &footprints_[t * 4];
        // SelectTileTriangles relies on this order: low x, low z, high x, high z.
        b[0] = x0, b[1] = z0, b[2] = x1, b[3] = z1;
    }
}

bool NavMeshBuilder::BakeTiles() {
    MeasureFootprints();
    for (int ty = 0; ty < tilesDown_; ++ty) {
        for (int tx = 0; tx < tilesAcross_; ++tx) {
            if (!BakeTile(tx, ty)) return false;
        }
    }
    // AddTile alone raises tiles_, so zero means every tile was empty or had nothing walkable.
    return out_->tiles_ > 0 || Fail("nothing walkable");
}

// A tile with nothing over it, or nothing walkable left of it, is no
// failure: it is left out of the mesh.
bool NavMeshBuilder::BakeTile(int tx, int ty) {
    // The framing must come first, as the selection tests triangles against the box it leaves in
    // config_.
    FrameTile(tx, ty);
    SelectTileTriangles();
    if (tileTriangles_.empty()) return true;
    Tile tile;
    if (!Rasterise(tile) || !BuildRegions(tile) || !BuildContours(tile)) return false;
    if (tile.contours->nconts == 0) return true;
    if (!BuildPolygons(tile)) return false;
    // Detour refuses to make data for a tile without polygons, so going on would turn an empty
    // tile into a failed build.
    if (tile.polygons->npolys == 0) return true;
    return AddTile(tile, tx, ty);
}

// The tile's box, widened by the border Recast needs to see walls and
// edges just outside it.
void NavMeshBuilder::FrameTile(int tx, int ty) {
    rcConfig& cfg = config_;
    // Edges are computed from the tile index rather than summed up, so rounding errors do not pile
    // up across the grid. At 28.8 metres a tile and an origin of 0, tile 1 spans 28.8 to 57.6, and
    // with a pad of 1.5 it covers 27.3 to 59.1.
    const float tmin[3] = {bmin_[0] + static_cast<float>(tx) * tileWorld_, bmin_[1],
                           bmin_[2] + static_cast<float>(ty) * tileWorld_};
    const float tmax[3] = {bmin_[0] + static_cast<float>(tx + 1) * tileWorld_, bmax_[1],
                           bmin_[2] + static_cast<float>(ty + 1) * tileWorld_};
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    rcVcopy(cfg.bmin, tmin);
    rcVcopy(cfg.bmax, tmax);
    cfg.bmin[0] -= pad;
    cfg.bmin[2] -= pad;
    cfg.bmax[0] += pad;
    cfg.bmax[2] += pad;
}

void NavMeshBuilder::SelectTileTriangles() {
    tileTriangles_.clear();
    const std::size_t nt = triangles_.size() / 3;
    for (std::size_t t = 0; t < nt; ++t) {
        const float* b = &footprints_[t * 4];
        // Skips a triangle whose footprint lies wholly to one side of the padded box. Touching
        // counts as over it, and a triangle near a border is taken by several tiles.
        if (b[2] < config_.bmin[0] || b[0] > config_.bmax[0] || b[3] < config_.bmin[2] ||
            b[1] > config_.bmax[2])
            continue;
        const auto first = triangles_.begin() + static_cast<std::ptrdiff_t>(3 * t);
        // The copied indices still point into the full vertex array, which is why Rasterise passes
        // all vertices.
        tileTriangles_.insert(tileTriangles_.end(), first, first + 3);
    }
}

bool NavMeshBuilder::Rasterise(Tile& tile) {
    const rcConfig& cfg = config_;
    const float* verts = &geometry_.vertices[0].x;
    const int nv = static_cast<int>(geometry_.vertices.size());
    const int ntt = static_cast<int>(tileTriangles_.size() / 3);
    tile.solid.p = rcAllocHeightfield();
    if (!tile.solid.p || !rcCreateHeightfield(&context_, *tile.solid, cfg.width, cfg.height,
                                              cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory");
    // Recast marks the walkable triangles and leaves the others as they are, so marks from the
    // previous tile must be cleared. Triangles that are too steep are still rasterised and stand
    // as obstacles.
    areas_.assign(static_cast<std::size_t>(ntt), 0);
    rcMarkWalkableTriangles(&context_, cfg.walkableSlopeAngle, verts, nv, tileTriangles_.data(),
                            ntt, areas_.data());
    if (!rcRasterizeTriangles(&context_, verts, nv, tileTriangles_.data(), areas_.data(), ntt,
                              *tile.solid, cfg.walkableClimb))
        return Fail("could not rasterise");
    // This filter can make spans walkable, such as a low kerb within climbing height, while the
    // next two only take walkability away. Run later, it could bring back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&context_, cfg.walkableClimb, *tile.solid);
    rcFilterLedgeSpans(&context_, cfg.walkableHeight, cfg.walkableClimb, *tile.solid);
    rcFilterWalkableLowHeightSpans(&context_, cfg.walkableHeight, *tile.solid);
    return true;
}

bool NavMeshBuilder::BuildRegions(Tile& tile) {
    const rcConfig& cfg = config_;
    tile.compact.p = rcAllocCompactHeightfield();
    // The order matters: erosion comes before the distance field so that regions grow on ground
    // the agent's centre can stand on, and the region step needs that field. The border cells are
    // kept out of the regions, so polygons end at the tile's own edge.
    return (tile.compact.p &&
            rcBuildCompactHeightfield(&context_, cfg.walkableHeight, cfg.walkableClimb, *tile.solid,
                                      *tile.compact) &&
            rcErodeWalkableArea(&context_, cfg.walkableRadius, *tile.compact) &&
            rcBuildDistanceField(&context_, *tile.compact) &&
            rcBuildRegions(&context_, *tile.compact, cfg.borderSize, cfg.minRegionArea,
                           cfg.mergeRegionArea)) ||
           Fail("could not build regions");
}

bool NavMeshBuilder::BuildContours(Tile& tile) {
    tile.contours.p = rcAllocContourSet();
    return (tile.contours.p &&
            rcBuildContours(&context_, *tile.compact, config_.maxSimplificationError,
                            config_.maxEdgeLen, *tile.contours)) ||
           Fail("could not build contours");
}

bool NavMeshBuilder::BuildPolygons(Tile& tile) {
    tile.polygons.p = rcAllocPolyMesh();
    if (!tile.polygons.p ||
        !rcBuildPolyMesh(&context_, *tile.contours, config_.maxVertsPerPoly, *tile.polygons))
        return Fail("could not build polygons");
    tile.detail.p = rcAllocPolyMeshDetail();
    if (!tile.detail.p ||
        !rcBuildPolyMeshDetail(&context_, *tile.polygons, *tile.compact, config_.detailSampleDist,
                               config_.detailSampleMaxError, *tile.detail))
        return Fail("could not build the detail mesh");
    return true;
}

bool NavMeshBuilder::AddTile(const Tile& tile, int tx, int ty) {
    rcPolyMesh& pmesh = *tile.polygons;
    const rcPolyMeshDetail& dmesh = *tile.detail;
    // A polygon's index has to fit the bits PlanTiles left for it in a reference.
    if (pmesh.npolys > params_.maxPolys) return Fail("a tile has too many polygons");
    for (int i = 0; i < pmesh.npolys; ++i) {
        // The polygon mesh comes without flags set, and without this the query filter would pass
        // over the whole tile.
        pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    // Zeroed, so the fields not set below, such as the off-mesh connections, stay empty.
    dtNavMeshCreateParams p{};
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = pmesh.flags;
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    // In metres here, unlike the voxel counts in config_.
    p.walkableHeight = settings_.agentHeight;
    p.walkableRadius = settings_.agentRadius;
    p.walkableClimb = settings_.agentMaxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Vertices are stored as cell counts from this corner, so the box must be the polygon mesh's
    // own, not the padded one in config_.
    rcVcopy(p.bmin, pmesh.bmin);
    rcVcopy(p.bmax, pmesh.bmax);
    p.cs = config_.cs;
    p.ch = config_.ch;
    // Lets nearest-polygon lookups search a tree instead of scanning all of a tile's polygons.
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("could not make tile data");
    if (dtStatusFailed(out_->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        // The flag gives the data to the mesh only if addTile succeeds; after a failure it is
        // still ours to free.
        dtFree(data);
        return Fail("could not add a tile");
    }
    ++out_->tiles_;
    out_->polys_ += pmesh.npolys;
    return true;
}

bool NavMeshBuilder::Finish() {
    if (!out_->InitQuery()) return Fail("could not make the query");
    // Kept with the mesh so that Save can write the hashes and a later Load can tell whether its
    // inputs have changed.
    out_->geometryHash_ = geometry_.Hash();
    out_->settingsHash_ = settings_.Hash();
    out_->bmin_ = {bmin_[0], bmin_[1], bmin_[2]};
    out_->bmax_ = {bmax_[0], bmax_[1], bmax_[2]};
    // Path ends may snap at least 2 metres up or down, and more for a taller agent: a height of 3
    // gives 3.
    out_->extentUp_ = std::max(2.f, settings_.agentHeight);
    return true;
}

}  // namespace nav
