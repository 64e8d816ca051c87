// The hooks the game registered through platform/content_hooks.h, as the content loader looks
// them up. Process-wide, like the component types.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/content_hooks.h"

namespace tidy {

class HookRegistry {
  public:
    struct ArtSourceEntry {
        ContentHooks::ArtSource source;
        std::vector<std::string> prefixes;  // empty: any id may be its
        bool Covers(const std::string& id) const;
    };

    static void AddTemplateSource(const std::string& prefix, ContentHooks::TemplateSource source);
    static void AddGenerator(const std::string& kind, ContentHooks::Generator generator);
    static void AddArtSource(const std::string& name, ArtSourceEntry source);

    // The template source whose prefix `path` starts with (the longest one), or null.
    static const ContentHooks::TemplateSource* TemplateSourceFor(const std::string& path);
    static const ContentHooks::Generator* GeneratorFor(const std::string& kind);
    static std::vector<std::string> GeneratorKinds();
    static const std::map<std::string, ArtSourceEntry>& ArtSources();
};

}  // namespace tidy
