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
// names the file), which says which of these it is: "does not exist", "cannot
// be read (...)", "is empty", "is a folder, not a file", "is larger than N
// bytes". What is not a regular file is read to its end under the same
// limit: /dev/null is empty, a pipe or <(generator) gives what its writer
// wrote until it closed (a named FIFO with no writer at the moment reads as
// empty rather than waiting for one), and an endless device such as
// /dev/zero is refused as too large once the limit is passed. The size of a
// regular file is checked before reading and again while reading, for a
// file that grows.
std::optional<std::string> ReadInputFile(const std::string& path, std::string* problem,
                                         std::size_t maxBytes = kMaxInputBytes,
                                         bool allowEmpty = false);

}  // namespace engine
