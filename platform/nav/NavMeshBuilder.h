#pragma once

#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <Recast.h>

#include "platform/nav/NavMesh.h"

namespace nav {

// Bakes a NavMesh with Recast, one named stage after another: the whole
// triangles of the geometry, the voxel settings, the tile grid, the empty
// Detour mesh, then each tile from the triangles over it (rasterised,
// filtered, cut into regions, contours and polygons, made into Detour's
// tile data), and last the query. The first stage that fails says why and
// nothing is built.
class NavMeshBuilder {
  public:
    NavMeshBuilder(const NavGeometry& geometry, const NavMeshSettings& settings);

    // Null, with the reason in error, when a stage fails.
    std::unique_ptr<NavMesh> Build(std::string* error);

  private:
    // What one tile is cut from and into; Recast's parts freed with it.
    struct Tile;

    bool GatherTriangles();
    bool Configure();
    bool PlanTiles();
    bool MakeMesh();
    void MeasureFootprints();
    bool BakeTiles();
    bool BakeTile(int tx, int ty);
    void FrameTile(int tx, int ty);
    void SelectTileTriangles();
    bool Rasterise(Tile& tile);
    bool BuildRegions(Tile& tile);
    bool BuildContours(Tile& tile);
    bool BuildPolygons(Tile& tile);
    bool AddTile(const Tile& tile, int tx, int ty);
    bool Finish();
    bool Fail(const char* why);

    const NavGeometry& geometry_;
    const NavMeshSettings& settings_;
    std::string problem_;
    std::unique_ptr<NavMesh> out_;

    std::vector<int> triangles_;     // whole ones, three indices each
    std::vector<float> footprints_;  // x and z bounds of each triangle
    rcConfig config_{};
    float bmin_[3] = {}, bmax_[3] = {};
    int tilesAcross_ = 0, tilesDown_ = 0;
    float tileWorld_ = 0.f;  // metres along a tile's side
    dtNavMeshParams params_{};
    rcContext context_{false};
    // Per tile, reused from one tile to the next.
    std::vector<int> tileTriangles_;
    std::vector<unsigned char> areas_;
};

}  // namespace nav
