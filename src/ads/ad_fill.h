// How the ad-network stand-ins fill requests: always, never, or at random (seeded).
#pragma once
#include <cstdint>
#include <string>

namespace tidy::ads {

enum class Fill { Always, Never, Random };

void SetFill(Fill fill, uint64_t seed);
Fill CurrentFill();
// "always", "never", "random"; false for anything else.
bool ParseFill(const std::string& text, Fill& out);

}  // namespace tidy::ads
