// Uniform random integers from the engine's seedable source.
#pragma once
#include <cstdint>

namespace tidy::Random {

// A value in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
void Seed(uint64_t seed);

}  // namespace tidy::Random
