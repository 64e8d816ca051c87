// Component types by the name content gives them ({"type": "RoomScene"}). Each game folder
// registers its own types before the first scene that uses them loads.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tidy {

class Component;

namespace ComponentRegistry {

using Create = std::function<std::unique_ptr<Component>()>;

// A second registration of the same name replaces the first, so registering again for each
// new engine is harmless.
void Register(const std::string& type, Create create);

template <class T>
void Register(const std::string& type) {
    Register(type, [] { return std::make_unique<T>(); });
}

}  // namespace ComponentRegistry

}  // namespace tidy
