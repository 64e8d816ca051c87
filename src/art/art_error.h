// The one error type of the art toolkit.
#pragma once

#include <stdexcept>

namespace tidy::art {

// One line: where + JSON path + what was expected.
struct ArtError : std::runtime_error {
    using runtime_error::runtime_error;
};

}  // namespace tidy::art
