/*
 * Holds one mesh for the scene and answers position and path queries from it. Build and
 * LoadOrBuild work on a local mesh and move it into mesh_ only on success, setting origin_ in the
 * same step, so a failed attempt leaves both as they were. The queries forward to that mesh and
 * report failure while there is none.
 */
#include "platform/nav/NavMeshService.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/engine/InputFile.h"
#include "platform/engine/Log.h"

namespace nav {

NavMeshService& NavMeshService::Current() {
    return engine::Engine::Current().Service<NavMeshService>();
}

bool NavMeshService::Build(const NavGeometry& geometry, const NavMeshSettings& settings) {
    std::string error;
    std::unique_ptr<NavMesh> built = NavMesh::Build(geometry, settings, &error);
    if (!built) {
        engine::Log::Error("NavMesh: nothing built from " +
                           std::to_string(geometry.triangleCount()) + " triangles: " + error);
        return false;
    }
    engine::Log::Debug("NavMesh: built " + std::to_string(built->tileCount()) + " tiles, " +
                       std::to_string(built->polygonCount()) + " polygons");
    mesh_ = std::move(built);
    origin_ = "built";
    return true;
}

bool NavMeshService::LoadOrBuild(const std::string& path, const NavGeometry& geometry,
                                 const NavMeshSettings& settings) {
    if (!path.empty()) {
        // No error string is asked for, so a file that can't be read leads straight to the build
        // without a log line.
        if (std::optional<std::string> text = engine::ReadInputFile(path, nullptr)) {
            const std::vector<std::uint8_t> bytes(text->begin(), text->end());
            std::string error;
            if (auto loaded = NavMesh::Load(bytes, geometry.Hash(), settings.Hash(), &error)) {
                engine::Log::Debug("NavMesh: loaded " + std::to_string(loaded->tileCount()) +
                                   " tiles from " + path);
                mesh_ = std::move(loaded);
                origin_ = "loaded";
                return true;
            }
            engine::Log::Debug("NavMesh: baked file " + path + " not used (" + error +
                               "); building");
        }
    }
    if (!Build(geometry, settings)) return false;
    if (!path.empty()) {
        std::vector<std::uint8_t> bytes = mesh_->Save();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed write is only logged: the mesh is already in memory, so the call still succeeds
        // and the scene can use it.
        if (!out) engine::Log::Error("NavMesh: could not write " + path);
    }
    return true;
}

// Without a mesh this returns false and leaves hit as the caller passed it.
bool NavMeshService::SamplePosition(glm::vec3 source, float maxDistance, NavMeshHit& hit) const {
    return mesh_ && mesh_->SamplePosition(source, maxDistance, hit);
}

bool NavMeshService::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const {
    if (!mesh_) {
        // The path is emptied here so that a caller reusing one object doesn't go on following
        // corners from an earlier query.
        path.corners.clear();
        path.status = PathStatus::Invalid;
        return false;
    }
    return mesh_->CalculatePath(from, to, path);
}

}  // namespace nav
