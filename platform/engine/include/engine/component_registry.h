#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <map>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/component.h"
#include "engine/json_reader.h"

namespace engine {

class SceneObject;

/// Component types by name, so that templates can create components and set their fields, and
/// methods by name, so that host messages and animation events can call them.
///
///     registry.Register<Spinner>("Spinner").Field("speed", &Spinner::speed).Method("Stop", &Spinner::Stop);
///
/// A field is set from JSON by the checking reader's conversion of the member's type (a whole
/// number for an integer, within its range); a value it refuses throws a JsonFault. A method
/// takes one string argument or none.
class ComponentRegistry {
public:
    using Setter = std::function<void(Component&, const nlohmann::json&)>;
    using Invoker = std::function<void(Component&, const std::string&)>;

    struct Type {
        std::string name;
        std::function<std::shared_ptr<Component>()> create;
        std::unordered_map<std::string, Setter> fields;
        std::unordered_map<std::string, Invoker> methods;
    };

    template <class T>
    class Registration {
    public:
        explicit Registration(Type& type) : type_(type) {}
        template <class M>
        Registration& Field(const std::string& name, M T::*member) {
            type_.fields[name] = [member](Component& c, const nlohmann::json& value) {
                static_cast<T&>(c).*member = JsonReader(value).Get<M>();
            };
            return *this;
        }
        Registration& Method(const std::string& name, void (T::*method)(const std::string&)) {
            type_.methods[name] = [method](Component& c, const std::string& arg) { (static_cast<T&>(c).*method)(arg); };
            return *this;
        }
        Registration& Method(const std::string& name, void (T::*method)()) {
            type_.methods[name] = [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); };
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
        type.name = name;
        type.create = [] { return std::shared_ptr<Component>(new T()); };
        byClass_[std::type_index(typeid(T))] = name;
        return Registration<T>(type);
    }

    const Type* Find(std::string_view name) const;
    /// The registration of the component's own class, if it has one.
    const Type* FindFor(const Component& component) const;

    /// Calls `method` on every active, enabled component of `object` that registered it, in the
    /// object's component order; the number of calls made.
    int Invoke(SceneObject& object, const std::string& method, const std::string& arg = {}) const;

private:
    std::map<std::string, Type, std::less<>> types_;
    std::unordered_map<std::type_index, std::string> byClass_;
};

}  // namespace engine
