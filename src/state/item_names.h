// The naming rules of the room tables: ';'-separated lists and the B variant of a template.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tidy {

enum class EmptyEntries { kDrop, kKeep };

// The entries of a ';'-separated list. Empty entries are dropped ("E3;" gives one entry, "" none)
// unless kept, as the table loader does to reject them ("E3;" gives "E3" and "", "" gives "").
inline std::vector<std::string> SplitList(std::string_view s,
                                          EmptyEntries empty = EmptyEntries::kDrop) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(';', start);
        std::string_view part = s.substr(start, p == std::string_view::npos ? p : p - start);
        if (!part.empty() || empty == EmptyEntries::kKeep) out.emplace_back(part);
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

// The name with every "_A" replaced by "_B" ("Cup2_A" gives "Cup2_B"; "Cup" stays "Cup").
inline std::string BVariantName(std::string name) {
    for (size_t p = name.find("_A"); p != std::string::npos; p = name.find("_A", p + 2))
        name.replace(p, 2, "_B");
    return name;
}

// The template of an item key: the part before the first '*' ("Cobweb*2" gives "Cobweb").
inline std::string TemplateName(const std::string& key) {
    return key.substr(0, key.find('*'));
}

}  // namespace tidy
