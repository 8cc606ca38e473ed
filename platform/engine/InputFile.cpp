#include "platform/engine/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadInputFile(const std::string& path, std::string* problem,
                                         std::size_t maxBytes, bool allowEmpty) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (path.empty()) return fail("does not exist (the path is empty)");
    // Non-blocking, so opening a FIFO with no writer returns at once; the
    // kind of file is then read from the descriptor itself.
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        if (errno == ENOENT) return fail("does not exist");
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file");
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<unsigned long long>(info.st_size) > maxBytes) return fail(tooLarge);
    if (!regular) {
        // A pipe, <(generator), a device: read to its end as a file is, the
        // limit ending an endless one (/dev/zero). The open did not wait for
        // a writer; the reads do wait for what a writer still has to say.
        const int flags = ::fcntl(file.fd, F_GETFL);
        if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        }
    }

    std::string text;
    if (regular) text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) return fail(tooLarge);
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (text.empty() && !allowEmpty) return fail("is empty");
    return text;
}

}  // namespace engine
