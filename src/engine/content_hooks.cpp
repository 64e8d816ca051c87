// The game's face of the content loader (platform/content_hooks.h).
#include "platform/content_hooks.h"

#include "engine/content_library.h"
#include "engine/engine.h"
#include "engine/hook_registry.h"
#include "engine/json_fields.h"

namespace tidy {

using nlohmann::json;

// The path check runs before the library is touched, so a refused path throws ContentError and
// leaves nothing in the cache. The returned reference points into the library's cache, not to a
// copy.
const json& ContentHooks::Json(const std::string& relative) {
    if (!IsSafeContentPath(relative))
        throw ContentError("content path '" + relative + "' is not allowed");
    return Engine::Current().Content().Json(relative);
}

std::string ContentHooks::Text(const std::string& relative) {
    if (!IsSafeContentPath(relative))
        throw ContentError("content path '" + relative + "' is not allowed");
    return Engine::Current().Content().ReadFile(relative);
}

// Unlike Json and Text, a refused path answers false here instead of throwing, and the && keeps it
// from reaching the disk.
bool ContentHooks::Exists(const std::string& relative) {
    return IsSafeContentPath(relative) && Engine::Current().Content().Exists(relative);
}

// The key is a cache name, not a path, so it gets no path check. The pointer's type is erased, so
// all callers must agree on which type belongs to a key.
std::shared_ptr<const void> ContentHooks::CachedObject(
    const std::string& key, const std::function<std::shared_ptr<const void>()>& make) {
    return Engine::Current().Content().CachedObject(key, make);
}

void ContentHooks::AddTemplateSource(const std::string& prefix, TemplateSource source) {
    HookRegistry::AddTemplateSource(prefix, std::move(source));
}

void ContentHooks::AddGenerator(const std::string& kind, Generator generator) {
    HookRegistry::AddGenerator(kind, std::move(generator));
}

void ContentHooks::AddArtSource(const std::string& name, ArtSource source,
                                std::vector<std::string> prefixes) {
    // Nothing is read at registration; the library calls the source later, from LoadArtSources.
    HookRegistry::AddArtSource(name, {std::move(source), std::move(prefixes)});
}

}  // namespace tidy
