/*
 * Decides whether an ad request is filled, from one mode and one random generator shared by the
 * whole process. SetFill replaces both, and DrawFill reads them for each request. Until SetFill is
 * called, requests are always filled.
 */
#include "ads/ad_fill.h"

#include <chrono>
#include <random>

#include "ads/ad_host.h"

namespace tidy::ads {

namespace {
struct FillSource {
    Fill fill = Fill::Always;
    std::mt19937_64 rng{1};
};
FillSource& Source() {
    static FillSource s;
    return s;
}
}  // namespace

void SetFill(Fill fill, uint64_t seed) {
    // Seed 0 means "from the clock", as for the engine's own random source.
    if (seed == 0)
        seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Source().fill = fill;
    Source().rng.seed(seed);
}

Fill CurrentFill() {
    return Source().fill;
}

// Leaves out untouched when the text is not recognised.
bool ParseFill(const std::string& text, Fill& out) {
    if (text == "always")
        out = Fill::Always;
    else if (text == "never")
        out = Fill::Never;
    else if (text == "random")
        out = Fill::Random;
    else
        return false;
    return true;
}

bool DrawFill() {
    switch (Source().fill) {
        case Fill::Always:
            return true;
        case Fill::Never:
            return false;
        case Fill::Random:
            // The lowest bit gives an even chance, and the same seed repeats the same answers.
            return (Source().rng() & 1u) != 0;
    }
    return false;
}

}  // namespace tidy::ads
