// The script parser on any text. A bad line is a ScriptError; anything else is a finding.
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tidy::Script::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                            "fuzz.txt");
    } catch (const tidy::ScriptError&) {
    }
    return 0;
}
