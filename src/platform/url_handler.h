// The device's URL handler.
#pragma once
#include <string>

namespace tidy::Url {

// Hands an address to the system; only http(s) addresses are passed on.
bool Open(const std::string& url);

// The program that opens addresses (xdg-open); tests point it at a harmless one.
void SetOpener(std::string program);

}  // namespace tidy::Url
