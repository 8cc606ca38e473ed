/*
 * Answers walking queries on a Detour mesh: the nearest walkable point to a position, and the
 * corner list of a route between two positions. Building is handed to NavMeshBuilder, saving and
 * loading to NavMeshFile; both fill in the private members and call InitQuery last, and the
 * queries need that done. A path goes through three steps: both ends are snapped to polygons, a
 * corridor of polygons is searched between them, and the corridor is pulled straight into corners.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshFile.h"

namespace nav {

namespace {

// A corridor longer than this is cut short of the goal, which CalculatePath then reports as
// Partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
constexpr std::size_t kPathRoom = 64;
constexpr int kMaxQueryNodes = 8192;

}  // namespace

// Finds the smallest power of two not below n: 5 gives 3 bits, since 4 is too small and 8 is
// enough; 1 gives 0.
int NavMesh::BitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// Mixes in every setting byte by byte, low byte first, so both the values and their order count.
// Adding, dropping or reordering a field changes the result, and files baked before then are
// refused by NavMeshFile.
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
        // Takes the float's exact bits, so even the smallest change of a setting gives another
        // input to the hash.
        mix(std::bit_cast<std::uint32_t>(f));
    }
    mix(static_cast<std::uint32_t>(tileSize));
    return h;
}

float NavMeshPath::Length() const {
    float total = 0.f;
    // Starting at 1 lets an empty or single-corner path fall through with length 0.
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    // The query holds a pointer to the mesh, so it goes first. Either may be null when a build or
    // load stopped early.
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
}

// Needs mesh_ to be initialised already. If init fails, query_ stays set and the destructor frees
// it.
bool NavMesh::InitQuery() {
    query_ = dtAllocNavMeshQuery();
    return query_ && !dtStatusFailed(query_->init(mesh_, kMaxQueryNodes));
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& s,
                                        std::string* error) {
    return NavMeshBuilder(geometry, s).Build(error);
}

std::vector<std::uint8_t> NavMesh::Save() const {
    return NavMeshFile::Save(*this);
}

std::unique_ptr<NavMesh> NavMesh::Load(std::span<const std::uint8_t> bytes,
                                       std::uint64_t geometryHash, std::uint64_t settingsHash,
                                       std::string* error) {
    return NavMeshFile::Load(bytes, geometryHash, settingsHash, error);
}

bool NavMesh::SamplePosition(glm::vec3 source, float maxDistance, NavMeshHit& hit) const {
    // Written as a negated test so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0.f) || !std::isfinite(maxDistance)) return false;
    dtQueryFilter filter;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon lies in the box, so both are
    // checked.
    if (dtStatusFailed(query_->findNearestPoly(&source.x, ext, &filter, &ref, nearest)) || !ref)
        return false;
    glm::vec3 p{nearest[0], nearest[1], nearest[2]};
    const float d = glm::length(p - source);
    // The search covers a box, whose corners reach beyond maxDistance. With 2, a point off by 1.5
    // in x and in y is inside the box but 2.12 away, and is refused here. On failure hit is left
    // as it was.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    return true;
}

bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const {
    // Reset before anything can fail, so a false return leaves no corners of an earlier path.
    // Clearing keeps the capacity for reuse.
    path.corners.clear();
    path.status = PathStatus::Invalid;
    dtQueryFilter filter;
    // Half sizes of the search box: 2 either way on the ground, extentUp_ above and below.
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
    // Kept per thread from call to call, so the buffer is allocated once rather than for each
    // path.
    static thread_local std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    dtStatus st = query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys,
                                   kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // The second test also catches a corridor cut off by the buffer size. Both judge against the
    // snapped end, so a goal moved onto the mesh above can still give Complete.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) ||
                   polys[static_cast<std::size_t>(npolys - 1)] != endRef;
    float goal[3] = {end[0], end[1], end[2]};
    if (polys[static_cast<std::size_t>(npolys - 1)] != endRef) {
        // The corridor stops short of the end polygon, so the goal moves to the point of the last
        // reached polygon closest to it.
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
    // A first path of 10 corners reserves 64; one of 100 reserves 200.
    if (path.corners.capacity() < n) path.corners.reserve(std::max(kPathRoom, 2 * n));
    for (int i = 0; i < ncorners; ++i) {
        const float* c = &straight[static_cast<std::size_t>(i) * 3];
        path.corners.push_back({c[0], c[1], c[2]});
    }
    path.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return true;
}

}  // namespace nav
