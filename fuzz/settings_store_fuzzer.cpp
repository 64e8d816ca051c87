// The settings store reading whatever bytes its file holds. The store never throws for a damaged
// file, so any exception is a finding; and what it loads cleanly must save and load back the same.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/settings_store.h"
#include "temp_folder.h"

namespace {

void Fail(const char* what, const nlohmann::json& a, const nlohmann::json& b) {
    std::fprintf(stderr, "settings store fuzzer: %s\n  first:  %s\n  second: %s\n", what,
                 a.dump().c_str(), b.dump().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tidy::fuzz::TempFolder folder("settings-store");
    folder.Clear();
    folder.Write("settings.json", data, size);
    const auto file = folder.Path() / "settings.json";
    int lines = 0;
    auto count = [&lines](const std::string&) { ++lines; };

    tidy::SettingsStore store(file, count);
    const nlohmann::json loaded = store.ToJson();
    if (lines > 0 || loaded.empty()) return 0;

    // A clean load: drop one key, save, and read the file back.
    const std::string key = loaded.begin().key();
    store.DeleteKey(key);
    if (!store.Save()) Fail("a clean store did not save", loaded, store.ToJson());
    nlohmann::json expected = loaded;
    expected.erase(key);
    tidy::SettingsStore again(file, count);
    if (lines > 0 || again.ToJson() != expected)
        Fail("a saved store read back differently", expected, again.ToJson());
    return 0;
}
