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
    // The template source whose prefix `path` starts with (the longest one), or null.
    static const ContentHooks::TemplateSource* TemplateSourceFor(const std::string& path);
    static const ContentHooks::Generator* GeneratorFor(const std::string& kind);
    static std::vector<std::string> GeneratorKinds();
    static const std::map<std::string, ContentHooks::ArtSource>& ArtSources();
};

}  // namespace tidy
