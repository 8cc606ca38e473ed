#include "content/AssetCheck.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "content/Assets.h"
#include "content/sdk/SdkSettings.h"
#include "platform/engine/InputFile.h"
#include "sdk/config/Root.h"
#include "sdk/config/TextResources.h"

namespace content {
namespace {

// Read as the SDK reads its text resource: empty text is no document, which
// the SDK takes as none at all. The text read goes to `read`.
std::string AdsConfigProblem(std::optional<std::string>& read) {
    read = TextResources::LoadFrom(AssetsDir(), "AdsConfig");
    if (!read) {
        return "AdsConfig: the app's AdsConfig text resource is missing from " + AssetsDir() +
               " (AdsConfig.json, or a file of it that cannot be read)";
    }
    RootReadStatus status = RootReadStatus::NoDocument;
    std::string error;
    Root::FromJson(*read, &error, &status);
    if (status == RootReadStatus::Whole) return {};
    return "AdsConfig: " + AssetPath("AdsConfig.json") + ": " +
           (status == RootReadStatus::NoDocument ? std::string("holds no document") : error);
}

// The text read goes to `read`, for the city to take the mesh from.
std::string NavMeshProblem(std::shared_ptr<const std::string>& read) {
    const std::string path = BesideAssetsPath("city.navmesh");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    std::string why;
    std::optional<std::string> text = engine::ReadInputFile(path, &why);
    if (!text) return "NavMesh: baked file " + path + " " + why;
    read = std::make_shared<const std::string>(std::move(*text));
    return {};
}

}  // namespace

std::string AssetsProblem(RunAssets& read) {
    if (std::string problem = read.Read(); !problem.empty()) return problem;
    if (std::string problem = sdk::SdkSettingsProblem(&read.settings); !problem.empty())
        return problem;
    if (std::string problem = AdsConfigProblem(read.adsConfig); !problem.empty()) return problem;
    return NavMeshProblem(read.navMesh);
}

}  // namespace content
