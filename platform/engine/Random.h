#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

// Seeded deterministic randomness: the same seed gives the same sequence on every
// machine and standard library. The generator is std::mt19937_64, whose output
// is fixed by the standard; the mapping to ranges is done here rather than by
// std::uniform_*_distribution, whose results differ between implementations.
// Not thread-safe; give each thread its own.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0);
    void Seed(std::uint64_t seed);

    // minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Both ends reachable; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    float Value();

    // nullptr for an empty list, so callers can log and skip instead of crashing.
    template <class T>
    const T* Pick(const std::vector<T>& items) {
        if (items.empty()) return nullptr;
        return &items[static_cast<std::size_t>(Below(items.size()))];
    }

  private:
    // Uniform in [0, bound) without modulo bias; bound must be positive.
    std::uint64_t Below(std::uint64_t bound);

    std::mt19937_64 engine_;
};

}  // namespace engine
