#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The most any input file may hold (scenarios, profiles, the city and
// missions files, settings, text resources, a baked nav mesh): far past the
// largest we ship, small enough that a wrong path costs nothing.
inline constexpr std::size_t kMaxInputBytes = 16u << 20;

// The whole of an input file, or none with why in `problem` (the caller
// names the file), which says which of these it is: "does not exist", "cannot be read (...)",
// "is empty", "is a folder, not a file", "is not a regular file (a device,
// FIFO or socket)", "is larger than N bytes". Only regular files are read, so
// /dev/zero or a FIFO is refused at once instead of growing or waiting for
// ever; the size is checked again while reading, for a file that grows.
std::optional<std::string> ReadInputFile(const std::string& path, std::string* problem,
                                         std::size_t maxBytes = kMaxInputBytes,
                                         bool allowEmpty = false);

}  // namespace engine
