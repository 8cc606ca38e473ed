// Bakes the city's nav mesh from a city file, as the build ships it beside
// the assets: cityrun_navbake CITY_FILE OUTPUT. Exit code 2 for a city file
// that cannot be read, 1 when nothing could be baked or written.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "content/CityData.h"
#include "content/CityGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshStore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cityrun_navbake CITY_FILE OUTPUT\n";
        return 2;
    }
    const std::string cityFile = argv[1], output = argv[2];
    std::string problem;
    const std::optional<content::CityData> city = content::LoadCity(cityFile, &problem);
    if (!city) {
        std::cerr << "cityrun_navbake: " << problem << "\n";
        return 2;
    }
    const std::unique_ptr<nav::NavMesh> mesh =
        nav::NavMesh::Build(content::CityNavGeometry(*city), content::CityNavSettings(), &problem);
    if (!mesh) {
        std::cerr << "cityrun_navbake: " << cityFile << ": no nav mesh: " << problem << "\n";
        return 1;
    }
    if (!nav::NavMeshStore::Write(output, *mesh, &problem)) {
        std::cerr << "cityrun_navbake: " << problem << "\n";
        return 1;
    }
    return 0;
}
