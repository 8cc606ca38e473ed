#include "platform/engine/Random.h"

#include <algorithm>

namespace engine {

Random::Random(std::uint64_t seed) : engine_(seed) {}

void Random::Seed(std::uint64_t seed) {
    engine_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Computed in double and clamped so rounding can never step outside the bounds.
    const double low = minInclusive;
    const double high = maxInclusive;
    const double value = low + (high - low) * static_cast<double>(Value());
    return static_cast<float>(std::clamp(value, std::min(low, high), std::max(low, high)));
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly, and dividing by 2^24 - 1 makes 1 reachable.
    constexpr float top = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(engine_() >> 40) / top;
}

std::uint64_t Random::Below(std::uint64_t bound) {
    // Draws below the threshold would favour small results; 2^64 - threshold is a
    // multiple of bound.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t draw = engine_();
        if (draw >= threshold) return draw % bound;
    }
}

}  // namespace engine
