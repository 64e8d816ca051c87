/*
 * Draws integers from the current engine's shared generator, so reseeding it restarts the
 * sequence.
 */
#include "platform/random.h"

#include <random>

#include "engine/engine.h"

namespace tidy {

int Random::Range(int lo, int hi) {
    // An empty range returns lo without consuming a draw.
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(Engine::Current().Rng());
}
void Random::Seed(uint64_t seed) {
    Engine::Current().Rng().seed(seed);
}

}  // namespace tidy
