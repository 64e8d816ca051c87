// Component types by the name content gives them ("SpriteRenderer", or a game's own type).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tidy {

class Component;

class ComponentFactory {
  public:
    using Creator = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Creator c);
    static std::unique_ptr<Component> Create(const std::string& type);  // null when unknown
    static bool Has(const std::string& type);
    template <class T>
    static void Register(const std::string& type) {
        Register(type, [] { return std::make_unique<T>(); });
    }
};

// The engine's own component types.
void RegisterEngineComponents();

}  // namespace tidy
