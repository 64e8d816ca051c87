// A mistake in the game's content: one line naming the file, the JSON path and what was expected.
#pragma once
#include <stdexcept>
#include <string>

namespace tidy {

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tidy
