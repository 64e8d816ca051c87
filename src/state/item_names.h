// The naming rules of the room tables: ';'-separated lists and the B variant of a template.
#pragma once
#include <string>
#include <vector>

namespace tidy {

// The entries of a ';'-separated list, empty entries dropped ("E3;" gives one entry).
inline std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t p = s.find(';', start);
        std::string part = s.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (!part.empty()) out.push_back(part);
        if (p == std::string::npos) break;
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
