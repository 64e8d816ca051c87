/*
 * Keeps three process-wide maps of hooks, filled by the Add methods and read by the lookups.
 * Adding under a key that is already there replaces the earlier hook. Lookups return pointers or
 * references into the maps; other insertions leave them valid, but replacing an entry changes what
 * they show.
 */
#include "engine/hook_registry.h"

namespace tidy {

namespace {

struct Hooks {
    std::map<std::string, ContentHooks::TemplateSource> templates;
    std::map<std::string, ContentHooks::Generator> generators;
    std::map<std::string, HookRegistry::ArtSourceEntry> art;
};

// The maps are built on the first call, so hooks can be added from static initialisers in any
// file, whatever order those run in.
Hooks& All() {
    static Hooks h;
    return h;
}

}  // namespace

void HookRegistry::AddTemplateSource(const std::string& prefix,
                                     ContentHooks::TemplateSource source) {
    All().templates[prefix] = std::move(source);
}

void HookRegistry::AddGenerator(const std::string& kind, ContentHooks::Generator generator) {
    All().generators[kind] = std::move(generator);
}

void HookRegistry::AddArtSource(const std::string& name, ArtSourceEntry source) {
    All().art[name] = std::move(source);
}

const ContentHooks::TemplateSource* HookRegistry::TemplateSourceFor(const std::string& path) {
    const ContentHooks::TemplateSource* best = nullptr;
    size_t bestLength = 0;
    // rfind from position 0 matches only at the start of the path. With "ui/" and "ui/menu/"
    // registered, "ui/menu/start" gets the second. An empty prefix fits any path but loses to a
    // longer match.
    for (auto& [prefix, source] : All().templates)
        if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
            best = &source;
            bestLength = prefix.size();
        }
    return best;
}

const ContentHooks::Generator* HookRegistry::GeneratorFor(const std::string& kind) {
    auto it = All().generators.find(kind);
    return it == All().generators.end() ? nullptr : &it->second;
}

std::vector<std::string> HookRegistry::GeneratorKinds() {
    std::vector<std::string> kinds;
    for (auto& [k, _] : All().generators) kinds.push_back(k);
    return kinds;
}

bool HookRegistry::ArtSourceEntry::Covers(const std::string& id) const {
    if (prefixes.empty()) return true;
    for (const std::string& p : prefixes)
        if (id.rfind(p, 0) == 0) return true;
    return false;
}

const std::map<std::string, HookRegistry::ArtSourceEntry>& HookRegistry::ArtSources() {
    return All().art;
}

}  // namespace tidy
