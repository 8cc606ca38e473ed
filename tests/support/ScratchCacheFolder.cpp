// Tests keep baked files in a scratch folder of their own, never in the
// user's cache; the processes of one test run share it, each file written
// whole by a rename.
#include <cstdlib>
#include <filesystem>

namespace {

[[maybe_unused]] const bool kScratchCache = [] {
    const auto folder = std::filesystem::temp_directory_path() / "cityrun-test-cache";
    ::setenv("CITYRUN_CACHE_DIR", folder.c_str(), 1);
    return true;
}();

}  // namespace
