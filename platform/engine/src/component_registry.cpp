/*
 * Finds registered types by name or by a component's class, and calls a method by its text name on
 * those components of an object that have it, counting the calls.
 */
#include "engine/component_registry.h"

#include "engine/scene_object.h"

namespace engine {

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
    auto found = types_.find(name);
    return found == types_.end() ? nullptr : &found->second;
}

const ComponentRegistry::Type* ComponentRegistry::FindFor(const Component& component) const {
    // typeid gives the most derived class, so a class missing from byClass_ is not found through
    // its base.
    auto name = byClass_.find(std::type_index(typeid(component)));
    return name == byClass_.end() ? nullptr : Find(name->second);
}

int ComponentRegistry::Invoke(SceneObject& object, const std::string& method, const std::string& arg) const {
    int calls = 0;
    // A call may add or remove components: walk a copy.
    const auto components = object.GetComponents<Component>();
    for (const auto& component : components) {
        // Tested at each turn, since an earlier call may have disabled this one.
        if (!component->IsActiveAndEnabled()) continue;
        const Type* type = FindFor(*component);
        if (type == nullptr) continue;
        auto found = type->methods.find(method);
        if (found == type->methods.end()) continue;
        found->second(*component, arg);
        ++calls;
    }
    return calls;
}

}  // namespace engine
