#pragma once
// The game's random numbers: one seeded generator, so a run with --seed N repeats exactly.
#include <cstdint>

namespace hw {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
};

}  // namespace hw
