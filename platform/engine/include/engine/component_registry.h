#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <map>
#include <unordered_map>

#include "engine/component.h"
#include "engine/json_glm.h"

namespace engine {

/// Component types by name, so that templates can create components and set their fields.
///
///     registry.Register<Spinner>("Spinner").Field("speed", &Spinner::speed);
///
/// A field is set from JSON with the library's conversion of the member's type.
class ComponentRegistry {
public:
    using Setter = std::function<void(Component&, const nlohmann::json&)>;

    struct Type {
        std::function<std::shared_ptr<Component>()> create;
        std::unordered_map<std::string, Setter> fields;
    };

    template <class T>
    class Registration {
    public:
        explicit Registration(Type& type) : type_(type) {}
        template <class M>
        Registration& Field(const std::string& name, M T::*member) {
            type_.fields[name] = [member](Component& c, const nlohmann::json& value) {
                static_cast<T&>(c).*member = value.get<M>();
            };
            return *this;
        }

    private:
        Type& type_;
    };

    /// Registers T under `name` (again: replaces the earlier registration). T needs a default
    /// constructor that this registry can reach (public, or befriend ComponentRegistry).
    template <class T>
    Registration<T> Register(const std::string& name) {
        Type& type = types_[name];
        type = Type{};
        type.create = [] { return std::shared_ptr<Component>(new T()); };
        return Registration<T>(type);
    }

    const Type* Find(std::string_view name) const;

private:
    std::map<std::string, Type, std::less<>> types_;
};

}  // namespace engine
