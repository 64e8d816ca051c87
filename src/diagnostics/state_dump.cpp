/*
 * Keeps a list of named callbacks and runs them on request to build one JSON object. Values are
 * computed anew at each Collect(), and Lookup() then walks the result by path.
 */
#include "diagnostics/state_dump.h"

#include <vector>

namespace tidy::StateDump {

namespace {
std::vector<std::pair<std::string, Section>>& Sections() {
    // Built on first use, so registering during static initialisation works too.
    static std::vector<std::pair<std::string, Section>> s;
    return s;
}
}  // namespace

void Register(const std::string& key, Section fn) {
    for (auto& [k, f] : Sections())
        if (k == key) {
            // Replacing keeps the section's place in the list.
            f = std::move(fn);
            return;
        }
    Sections().emplace_back(key, std::move(fn));
}

void Unregister(const std::string& key) {
    std::erase_if(Sections(), [&](const auto& p) { return p.first == key; });
}

nlohmann::json Collect() {
    nlohmann::json out = nlohmann::json::object();
    // A callback must not register or unregister sections, as that would change the list during
    // this loop.
    for (auto& [k, f] : Sections()) {
        nlohmann::json v = f();
        if (!v.is_null()) out[k] = std::move(v);
    }
    return out;
}

nlohmann::json Lookup(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* cur = &dump;
    size_t start = 0;
    // The test includes equality so that a trailing dot yields a last, empty part.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (cur->is_object()) {
            auto it = cur->find(part);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            // Digits only, so "-1" and "1a" give null instead of reaching stoul.
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
                return nullptr;
            size_t i = std::stoul(part);
            if (i >= cur->size()) return nullptr;
            cur = &(*cur)[i];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return *cur;
}

}  // namespace tidy::StateDump
