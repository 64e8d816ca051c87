// The device's URL handler.
#pragma once
#include <string>

namespace tidy::Url {

// Hands an address to the system; only http(s) addresses are passed on.
bool Open(const std::string& url);

}  // namespace tidy::Url
