/*
 * Keeps one table from type names to creators, which Register fills and Create and Has look up.
 */
#include "engine/component_factory.h"

#include <map>

#include "platform/scene.h"

namespace tidy {

namespace {
std::map<std::string, ComponentFactory::Creator>& Creators() {
    // Built on first use, so registering from another file's static initialiser works too.
    static std::map<std::string, ComponentFactory::Creator> c;
    return c;
}
}  // namespace

void ComponentFactory::Register(const std::string& type, Creator c) {
    // A name registered again gets the new creator.
    Creators()[type] = std::move(c);
}

std::unique_ptr<Component> ComponentFactory::Create(const std::string& type) {
    auto it = Creators().find(type);
    return it == Creators().end() ? nullptr : it->second();
}

bool ComponentFactory::Has(const std::string& type) {
    return Creators().count(type) != 0;
}

}  // namespace tidy
