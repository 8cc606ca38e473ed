// The size limits of cityrun's input files, at their edge: a file of exactly
// the largest size is read and played, one byte more is refused before the
// run starts, the message naming the option's file and saying it is too large.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "platform/engine/Device.h"
#include "platform/engine/InputFile.h"
#include "platform/vendors/market/MarketProfile.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;

struct SizeCase {
    const char* option;
    std::size_t limit;
    // A valid document of exactly `bytes` bytes.
    std::function<std::string(std::size_t bytes)> document;
};

// A JSON object `head`...`}` padded with spaces to `bytes`.
std::string PaddedJson(const std::string& head, std::size_t bytes) {
    std::string text = head;
    text.append(bytes - head.size() - 1, ' ');
    text += '}';
    return text;
}

struct Outcome {
    int exitCode = 0;
    std::string err;
};

Outcome Cityrun(const TempDir& dir, const std::string& option, const std::string& path) {
    std::vector<std::string> args{"cityrun",   "--quiet", "--data-dir", dir / "data",
                                  "--seconds", "0",       option,       path};
    if (option != "--scenario") args.insert(args.end(), {"--scenario", ""});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome o;
    o.exitCode = app::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    o.err = err.str();
    return o;
}

class InputSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(InputSize, TheLargestFileIsPlayedAndOneByteMoreIsRefused) {
    const SizeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "input";

    std::ofstream(path, std::ios::binary) << c.document(c.limit);
    ASSERT_EQ(fs::file_size(path), c.limit);
    Outcome at = Cityrun(dir, c.option, path);
    EXPECT_EQ(at.exitCode, 0) << at.err;
    EXPECT_EQ(at.err.find("larger"), std::string::npos) << at.err;

    fs::remove_all(dir / "data");
    std::ofstream(path, std::ios::binary) << c.document(c.limit + 1);
    ASSERT_EQ(fs::file_size(path), c.limit + 1);
    Outcome over = Cityrun(dir, c.option, path);
    EXPECT_EQ(over.exitCode, 2) << over.err;
    EXPECT_NE(over.err.find(path), std::string::npos) << over.err;
    EXPECT_NE(over.err.find("larger than"), std::string::npos) << over.err;
    EXPECT_FALSE(fs::exists(dir / "data")) << "a refused run leaves no data folder";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputSize,
    ::testing::Values(
        SizeCase{"--scenario", engine::kMaxInputBytes,
                 [](std::size_t bytes) {
                     // One comment line, as long as the file.
                     return "#" + std::string(bytes - 2, 'x') + "\n";
                 }},
        SizeCase{"--device", engine::kMaxDeviceProfileBytes,
                 [](std::size_t bytes) { return PaddedJson("{\"model\": \"edge\"", bytes); }},
        SizeCase{"--remote-config", engine::kMaxInputBytes,
                 [](std::size_t bytes) { return PaddedJson("{\"values\": {}", bytes); }},
        SizeCase{"--ad-market", vendors::market::kMaxProfileBytes,
                 [](std::size_t bytes) { return PaddedJson("{\"admob\": {}", bytes); }}),
    [](const auto& info) { return CaseName(info.param.option); });

}  // namespace
