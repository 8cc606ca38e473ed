// Every input is read under one size limit, whatever kind of file it is: a
// regular file, /dev/null, a pipe a generator writes into, an endless device.
#include "platform/engine/InputFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A pipe whose writer sends `text` in two parts, a pause between them, and
// closes: what `<(generator)` hands a program. The reader's path is
// /dev/fd/N.
class Generator {
  public:
    explicit Generator(std::string text) {
        EXPECT_EQ(::pipe(fds_), 0);
        writer_ = std::thread([this, text = std::move(text)] {
            const std::size_t half = text.size() / 2;
            Write(text.substr(0, half));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Write(text.substr(half));
            ::close(fds_[1]);
        });
    }
    ~Generator() {
        writer_.join();
        ::close(fds_[0]);
    }
    std::string path() const { return "/dev/fd/" + std::to_string(fds_[0]); }

  private:
    void Write(const std::string& part) {
        std::size_t done = 0;
        while (done < part.size()) {
            const ssize_t n = ::write(fds_[1], part.data() + done, part.size() - done);
            if (n <= 0) return;  // the reader gave up (too large): nothing more to say
            done += static_cast<std::size_t>(n);
        }
    }
    int fds_[2] = {-1, -1};
    std::thread writer_;
};

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "cityrun-input-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

TEST(InputFile, EveryKindOfFileIsReadUnderTheSameLimit) {
    constexpr std::size_t kLimit = 100000;
    const std::string largest(kLimit, 'x');
    TempFolder dir;
    std::ofstream(dir / "file.txt") << largest;
    std::ofstream(dir / "over.txt") << largest << 'x';
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");

    struct Case {
        const char* what;
        std::string path;
        bool allowEmpty;
        std::optional<std::string> text;  // none: refused with `says`
        std::string says;
    };
    Generator atLimit(largest), pastLimit(largest + "x"), script("at 1 tap Play\n");
    const Case cases[] = {
        {"a regular file at the limit", dir / "file.txt", false, largest, ""},
        {"a regular file past it", dir / "over.txt", false, {}, "is larger than 100000 bytes"},
        {"/dev/null where empty is allowed", "/dev/null", true, "", ""},
        {"/dev/null where it is not", "/dev/null", false, {}, "is empty"},
        {"a pipe read to its end", script.path(), false, "at 1 tap Play\n", ""},
        {"a pipe at the limit", atLimit.path(), false, largest, ""},
        {"a pipe past it", pastLimit.path(), false, {}, "is larger than 100000 bytes"},
        {"/dev/zero, endless", "/dev/zero", false, {}, "is larger than 100000 bytes"},
        {"a FIFO nobody writes to reads as empty", dir / "fifo", true, "", ""},
        {"a folder", dir / "folder", true, {}, "is a folder, not a file"},
        {"nothing there", dir / "missing", true, {}, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        const auto started = std::chrono::steady_clock::now();
        std::optional<std::string> text =
            engine::ReadInputFile(c.path, &problem, kLimit, c.allowEmpty);
        // Nothing waits: not for a writer that never comes, not for ever on
        // an endless device.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        if (c.text) {
            ASSERT_TRUE(text) << problem;
            EXPECT_EQ(*text, *c.text);
        } else {
            EXPECT_FALSE(text);
            EXPECT_EQ(problem, c.says);
        }
    }
}

}  // namespace
