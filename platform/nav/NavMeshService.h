#pragma once

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMesh.h"

namespace nav {

// The scene's navigation mesh, an engine service. The gameplay scene hands it
// the city's walkable geometry when it loads; queries before that (or after a
// failed build) find nothing.
class NavMeshService : public engine::EngineService {
  public:
    explicit NavMeshService(engine::Engine&) {}

    static NavMeshService& Current();

    // Builds with Recast. False, with a log line, when nothing could be built;
    // the previous mesh is kept then.
    bool Build(const NavGeometry& geometry, const NavMeshSettings& settings = {});
    // Takes the mesh baked in path when it was baked from this geometry with
    // these settings; otherwise builds it and writes path again. An empty
    // path only builds.
    bool LoadOrBuild(const std::string& path, const NavGeometry& geometry,
                     const NavMeshSettings& settings = {});
    void SetMesh(std::shared_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }
    void Clear() { mesh_.reset(); }

    NavMesh* mesh() const { return mesh_.get(); }
    bool hasMesh() const { return mesh_ != nullptr; }
    // How the current mesh came to be: "built", "loaded" or "none".
    const std::string& origin() const { return origin_; }

    bool SamplePosition(glm::vec3 source, float maxDistance, NavMeshHit& hit) const;
    bool CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const;

  private:
    std::shared_ptr<NavMesh> mesh_;
    std::string origin_ = "none";
};

}  // namespace nav
