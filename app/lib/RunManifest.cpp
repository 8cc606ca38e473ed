/*
 * Works out what a run was made from, for its report: SHA-256 digests of the inputs and a JSON
 * record of the options. FileSha256 and Sha256Hex both feed a Digest, and Input and Assets turn
 * the results into JSON. InputDigests gathers these once the inputs have been read; the runner
 * keeps its result and hands it to RunManifest after the frames have played.
 */
#include "app/lib/RunManifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "platform/engine/Text.h"

#ifndef CITYRUN_VERSION
#error "the program's library must define CITYRUN_VERSION"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Hex(const unsigned char* bytes, unsigned int size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Owns one OpenSSL context for its whole life. Copying is deleted because two copies would free
// the same context.
class Digest {
  public:
    Digest() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(ctx_); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Add(const char* data, std::size_t size) { EVP_DigestUpdate(ctx_, data, size); }
    // Finishes the hash, so call it once per Digest and Add nothing afterwards.
    std::string Hex() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(ctx_, out, &size);
        return app::Hex(out, size);
    }

  private:
    EVP_MD_CTX* ctx_;
};

// An empty path gives null. A path that cannot be hashed keeps its name with a null sha256, so the
// report tells the two cases apart.
nlohmann::json Input(const std::string& path) {
    if (path.empty()) return nullptr;
    auto sha = FileSha256(path);
    return {{"path", path}, {"sha256", sha ? nlohmann::json(*sha) : nlohmann::json()}};
}

// The assets folder as one digest: that of the lines `sha256sum` prints for
// its files ("HEX  RELATIVE/PATH"), in byte order of the paths, so
// `find . -type f | LC_ALL=C sort | cut -c3- | xargs sha256sum | sha256sum`
// run inside the folder gives the same.
nlohmann::json Assets() {
    const fs::path root = content::AssetsDir();
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).string());
    }
    // Directory iteration has no set order; without the sort the same files could give different
    // digests.
    std::sort(files.begin(), files.end());
    std::string listing;
    for (const std::string& f : files) {
        auto sha = FileSha256((root / f).string());
        // A file that cannot be read keeps its line, with 64 question marks where the 64 hex
        // digits would be.
        listing += (sha ? *sha : std::string(64, '?')) + "  " + f + "\n";
    }
    return {{"path", root.string()}, {"files", files.size()}, {"sha256", Sha256Hex(listing)}};
}

}  // namespace

const char* Version() {
    return CITYRUN_VERSION;
}

std::string Sha256Hex(std::string_view bytes) {
    Digest d;
    d.Add(bytes.data(), bytes.size());
    return d.Hex();
}

std::optional<std::string> FileSha256(const std::string& path) {
    std::error_code ec;
    // Turns away folders, and pipes too, where opening could block and reading would use up the
    // data.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Digest d;
    char chunk[1 << 14];
    // The last read usually comes up short and fails, yet gcount still holds its bytes: a file of
    // 40000 bytes is added as 16384, 16384 and 7232.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        d.Add(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return d.Hex();
}

std::string AdMarketPath(const RunOptions& o) {
    return o.adMarket.empty() ? content::AssetPath("ad-market.json") : o.adMarket;
}

nlohmann::json InputDigests(const RunOptions& o, const std::string& adMarketSha256) {
    std::string remoteConfig = o.remoteConfig;
    if (remoteConfig.empty() && fs::exists(content::AssetPath("remote-config.json"))) {
        remoteConfig = content::AssetPath("remote-config.json");
    }
    nlohmann::json adMarket = Input(AdMarketPath(o));
    // The digest of the bytes that were parsed replaces the one just taken: the file may have
    // changed since, or be a pipe, for which Input gives null.
    if (!adMarketSha256.empty()) adMarket["sha256"] = adMarketSha256;
    return {
        {"scenario", Input(o.scenario)},
        {"device", Input(o.device)},
        {"remote_config", Input(remoteConfig)},
        {"ad_market", adMarket},
        {"assets", Assets()},
    };
}

nlohmann::json RunManifest(const RunOptions& o, const std::string& clockStart,
                           const nlohmann::json& inputs) {
    // Recorded as the run was given them: remote_config and ad_market stay empty here when a
    // default is used, and `inputs` names the file.
    nlohmann::json options = {
        {"seconds", o.seconds},
        {"scenario", o.scenario},
        {"data_dir", o.dataDir},
        {"seed", o.seed},
        {"device", o.device},
        {"fps", o.fps},
        {"report", o.report},
        {"quiet", o.quiet},
        {"start_scene", o.startScene},
        {"remote_config", o.remoteConfig},
        {"events", o.events},
        {"ad_market", o.adMarket},
        {"trace", o.trace},
        {"start_date", o.startDate},
    };
    return {
        {"version", Version()}, {"options", options}, {"inputs", inputs},
        {"fps", o.fps},         {"seed", o.seed},     {"device_clock_start", clockStart},
    };
}

}  // namespace app
