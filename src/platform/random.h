#pragma once

#include <cstdint>

namespace dw {

/// The scene's seeded generator (xoshiro128**, seeded through splitmix64).
/// Same seed, same numbers, on every machine and standard library.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    std::uint32_t NextU32();

  private:
    std::uint32_t state_[4] = {};
};

} // namespace dw
