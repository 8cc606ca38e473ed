#include "app/lib/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/Assets.h"
#include "platform/engine/FolderLock.h"
#include "platform/nav/NavMeshStore.h"

namespace app {

namespace fs = std::filesystem;

// Collects what is written and hands it to the file a whole line at a time:
// at a flush, and when a large amount has gathered. Before the file is open
// it only collects. A write that stops short (a full disk) is cut back to
// the last whole line, so every line in the file is whole.
class OutputFile::Buffer : public std::streambuf {
  public:
    ~Buffer() override { Close(); }

    bool Open(const std::string& path, std::string* reason) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            *reason = std::strerror(errno);
            return false;
        }
        WriteOut(false);
        return true;
    }

    bool Close() {
        if (fd_ < 0) return failure_.empty();
        WriteOut(true);
        if (::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
        fd_ = -1;
        return failure_.empty();
    }

    const std::string& failure() const { return failure_; }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        Append(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (failure_.empty()) pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= kChunk) WriteOut(false);
        return n;
    }
    int sync() override {
        WriteOut(false);
        return 0;
    }

  private:
    static constexpr std::size_t kChunk = 1 << 16;

    void Append(char c) {
        if (failure_.empty()) pending_.push_back(c);
        if (pending_.size() >= kChunk) WriteOut(false);
    }

    // Writes the whole lines gathered (everything, at the end), keeping a
    // line still being written for later.
    void WriteOut(bool everything) {
        if (fd_ < 0 || !failure_.empty()) return;
        std::size_t size = pending_.size();
        if (!everything) {
            const std::size_t lastEnd = pending_.rfind('\n');
            size = lastEnd == std::string::npos ? 0 : lastEnd + 1;
        }
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, pending_.data() + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure_ = n < 0 ? std::strerror(errno) : "nothing could be written";
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (failure_.empty()) {
            written_ += done;
            pending_.erase(0, size);
            return;
        }
        // The part of a line that went in before the disk filled is taken
        // back (a pipe or a device cannot be cut; nothing more goes there).
        const std::size_t wholeEnd = done == 0 ? std::string::npos : pending_.rfind('\n', done - 1);
        const std::size_t whole = wholeEnd == std::string::npos ? 0 : wholeEnd + 1;
        if (whole != done) {
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
                (void)!::ftruncate(fd_, static_cast<off_t>(written_ + whole));
            }
        }
        written_ += whole;
        // What was not written is dropped: a file with a hole in it is worse
        // than one that stops, and the run reports the failure.
        pending_.clear();
        pending_.shrink_to_fit();
    }

    int fd_ = -1;
    std::size_t written_ = 0;  // bytes in the file, every line of them whole
    std::string pending_;
    std::string failure_;
};

OutputFile::OutputFile(std::string option, std::string path, std::ostream& standardOut)
    : option_(std::move(option)), path_(std::move(path)), standardOut_(standardOut) {
    if (!toStandardOut()) {
        buffer_ = std::make_unique<Buffer>();
        file_ = std::make_unique<std::ostream>(buffer_.get());
    }
}

OutputFile::~OutputFile() {
    Close();
}

bool OutputFile::Open(std::string* error) {
    if (toStandardOut()) return true;
    std::string reason;
    if (buffer_->Open(path_, &reason)) return true;
    if (error) *error = option_ + " " + path_ + ": cannot write the file (" + reason + ")";
    return false;
}

std::ostream& OutputFile::stream() {
    return toStandardOut() ? standardOut_ : *file_;
}

bool OutputFile::Close() {
    if (toStandardOut()) {
        standardOut_.flush();
        return !standardOut_.bad();
    }
    file_->flush();
    return buffer_->Close();
}

std::string OutputFile::problem() const {
    if (toStandardOut()) {
        return standardOut_.bad() ? option_ + " -: cannot write to standard output" : "";
    }
    if (buffer_->failure().empty()) return {};
    return option_ + " " + path_ + ": a write failed (" + buffer_->failure() + ")";
}

OutputFile* RunOutputs::Find(const std::string& option) {
    for (OutputFile* f : files_) {
        if (f->option() == option) return f;
    }
    return nullptr;
}

namespace {

struct Named {
    std::string what;  // "--scenario", "the preference store", ...
    std::string path;
};

// A path with every symbolic link followed, the last one included even when
// it leads nowhere yet: a link to a file the run will create (the store's
// write-ahead log) names that file.
fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return fs::weakly_canonical(p, ec);
}

// Whether two paths name one file: the same device and inode when both exist
// (hard links and symbolic links included), else the same place once every
// link is followed.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return Resolved(a) == Resolved(b);
}

// A device (/dev/null, a terminal) may take several outputs at once.
bool IsDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string CheckPlace(const std::string& option, const std::string& path) {
    std::error_code ec;
    const std::string named = option + " " + path;
    if (fs::is_directory(path, ec)) return named + ": is a folder, not a file";
    if (fs::exists(path, ec)) {
        if (::access(path.c_str(), W_OK) != 0) {
            return named + ": cannot write the file (" + std::strerror(errno) + ")";
        }
        return {};
    }
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::exists(parent, ec)) {
        return named + ": the folder " + parent.string() + " does not exist";
    }
    if (!fs::is_directory(parent, ec)) {
        return named + ": " + parent.string() + " is not a folder";
    }
    if (::access(parent.c_str(), W_OK | X_OK) != 0) {
        return named + ": cannot create a file in " + parent.string() + " (" +
               std::strerror(errno) + ")";
    }
    return {};
}

}  // namespace

std::string CheckOutputs(const RunOptions& o) {
    std::vector<Named> outputs;
    for (const auto& [option, path] :
         {std::pair{"--report", &o.report}, std::pair{"--events", &o.events},
          std::pair{"--trace", &o.trace}}) {
        if (!path->empty()) outputs.push_back({option, *path});
    }
    std::vector<Named> inputs;
    auto input = [&](const char* what, const std::string& path, const char* fallback) {
        if (!path.empty()) {
            inputs.push_back({what, path});
        } else if (fallback) {
            inputs.push_back({what, content::AssetPath(fallback)});
        }
    };
    input("--scenario", o.scenario, nullptr);
    input("--device", o.device, nullptr);
    input("--remote-config", o.remoteConfig, "remote-config.json");
    input("--ad-market", o.adMarket, "ad-market.json");
    if (!o.dataDir.empty()) {
        // The store and the files SQLite keeps beside it, which a run
        // creates when it first writes: an output over one of them loses
        // saved values, or kills the program when the shared-memory index
        // it has mapped shrinks under it.
        const std::string store = (fs::path(o.dataDir) / "preferences.sqlite").string();
        inputs.push_back({"the preference store", store});
        inputs.push_back({"the preference store's write-ahead log", store + "-wal"});
        inputs.push_back({"the preference store's shared-memory index", store + "-shm"});
        inputs.push_back({"the preference store's rollback journal", store + "-journal"});
        inputs.push_back({"the data folder's lock file",
                          (fs::path(o.dataDir) / engine::FolderLock::kFileName).string()});
    }
    // The city's baked nav mesh, shipped beside the assets and cached: one
    // overwritten is quietly baked again, for most of a second, every run.
    inputs.push_back({"the shipped nav mesh", content::BesideAssetsPath("city.navmesh")});
    if (const std::string cache = nav::NavMeshStore::CacheFolder(); !cache.empty()) {
        inputs.push_back({"the cached nav mesh", (fs::path(cache) / "city.navmesh").string()});
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(content::AssetsDir(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) inputs.push_back({"an asset", it->path().string()});
    }

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Named& out = outputs[i];
        if (out.path == "-") {
            for (std::size_t j = 0; j < i; ++j) {
                if (outputs[j].path == "-") {
                    return out.what + " -: " + outputs[j].what +
                           " already writes to standard output";
                }
            }
            continue;
        }
        if (std::string problem = CheckPlace(out.what, out.path); !problem.empty()) return problem;
        if (IsDevice(out.path)) continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs[j].path != "-" && SameFile(out.path, outputs[j].path)) {
                return out.what + " " + out.path + ": " + outputs[j].what +
                       " already writes to this file";
            }
        }
        for (const Named& in : inputs) {
            if (SameFile(out.path, in.path)) {
                return out.what + " " + out.path + ": is " +
                       (in.what.rfind("--", 0) == 0 ? "the " + in.what + " file" : in.what) +
                       " of this run and would be overwritten";
            }
        }
    }
    return {};
}

}  // namespace app
