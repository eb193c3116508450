#include "ui/packages.h"

#include <cmath>
#include <limits>

#include "engine/app_context.h"
#include "engine/json_glm.h"
#include "ui/button.h"
#include "ui/graph_holder.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace ui {

namespace {

using nlohmann::json;

constexpr std::string_view kUrlScheme = "ui://";
constexpr std::size_t kPackageIdLength = 8;
// A component that includes itself, directly or not, would never end.
constexpr int kMaxNesting = 32;

const std::set<std::string, std::less<>> kTypes = {"component", "button", "text", "image",
                                                   "loader",    "shape",  "list", "graph"};
// Members each type reads beyond the common ones.
const std::map<std::string, std::set<std::string>, std::less<>> kTypeProps = {
    {"component", {}},
    {"button", {"title", "icon"}},
    {"text", {"text", "fontSize", "font", "color", "align"}},
    {"image", {"url", "tint"}},
    {"loader", {"url", "tint"}},
    {"shape", {"fill", "ellipse"}},
    {"list", {"item", "lineGap"}},
    {"graph", {}},
};

// What the members of kTypeProps hold, so that building never meets one of the wrong kind;
// colours are checked on their own.
bool HoldsItsKind(std::string_view key, const json& value) {
    if (key == "fontSize") {
        return value.is_number_integer() && value.get<long long>() > 0 &&
               value.get<long long>() <= std::numeric_limits<int>::max();
    }
    if (key == "lineGap") return value.is_number() && std::isfinite(value.get<double>());
    if (key == "ellipse") return value.is_boolean();
    return value.is_string();  // title, icon, text, font, align, url, item
}

struct ParseError {
    std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ParseError{where + ": " + what}; }

Color ParseColor(const json& value, const std::string& where) {
    // "#rrggbb" or "#rrggbbaa"
    if (!value.is_string()) Fail(where, "a colour is a string \"#rrggbb\" or \"#rrggbbaa\"");
    const std::string text = value.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        Fail(where, "a colour is a string \"#rrggbb\" or \"#rrggbbaa\"");
    }
    auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

UiNode ParseNode(const json& j, const std::string& where, bool isRoot) {
    if (!j.is_object()) Fail(where, "an object node must be a JSON object");
    UiNode node;
    node.props = json::object();  // read with value(), which a null would refuse
    node.type = isRoot ? "component" : j.value("type", std::string());
    if (isRoot && j.contains("type")) node.type = j.at("type").get<std::string>();
    if (!kTypes.contains(node.type)) Fail(where, "unknown type \"" + node.type + "\"");
    const auto& props = kTypeProps.find(node.type)->second;
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "/" + key;
        try {
            if (key == "type") {
                continue;
            } else if (key == "name") {
                node.name = value.get<std::string>();
            } else if (key == "x" || key == "y") {
                auto position = node.position.value_or(glm::vec2(0, 0));
                (key == "x" ? position.x : position.y) = value.get<float>();
                node.position = position;
            } else if (key == "width" || key == "height") {
                auto size = node.size.value_or(glm::vec2(0, 0));
                (key == "width" ? size.x : size.y) = value.get<float>();
                node.size = size;
            } else if (key == "pivot") {
                node.pivot = value.get<glm::vec2>();
            } else if (key == "scale") {
                node.scale = value.is_number() ? glm::vec2(value.get<float>()) : value.get<glm::vec2>();
            } else if (key == "alpha") {
                node.alpha = value.get<float>();
            } else if (key == "visible") {
                node.visible = value.get<bool>();
            } else if (key == "touchable") {
                node.touchable = value.get<bool>();
            } else if (key == "opaque") {
                node.opaque = value.get<bool>();
            } else if (key == "src" && (node.type == "component" || node.type == "button")) {
                node.src = value.get<std::string>();
            } else if (key == "controllers") {
                if (!value.is_array()) Fail(at, "must be an array");
                for (const auto& c : value) {
                    auto pages = c.at("pages").get<std::vector<std::string>>();
                    if (pages.empty()) Fail(at, "a controller needs at least one page");
                    node.controllers.emplace_back(c.at("name").get<std::string>(), std::move(pages));
                }
            } else if (key == "pages") {
                if (!value.is_object()) Fail(at, "must map controller names to page indices");
                for (const auto& [controller, indices] : value.items()) {
                    node.pages[controller] = indices.get<std::set<int>>();
                }
            } else if (key == "children") {
                if (!value.is_array()) Fail(at, "must be an array");
                for (std::size_t i = 0; i < value.size(); ++i) {
                    node.children.push_back(ParseNode(value[i], at + "/" + std::to_string(i), false));
                }
            } else if (props.contains(key)) {
                if (key == "color" || key == "tint" || key == "fill") {
                    ParseColor(value, at);
                } else if (!HoldsItsKind(key, value)) {
                    Fail(at, "holds a value of the wrong kind");
                }
                if (key == "item") node.src = value.get<std::string>();
                node.props[key] = value;
            } else {
                Fail(at, "unknown member for a " + node.type);
            }
        } catch (const json::exception& e) {
            Fail(at, e.what());
        }
    }
    if ((!node.children.empty() || !node.controllers.empty()) && node.type != "component" && node.type != "button") {
        Fail(where, "only components and buttons have children and controllers");
    }
    if (node.type == "list" && node.src.empty()) Fail(where, "a list needs its \"item\" component");
    // Page rules must name a controller of the parent; checked here for direct children.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        for (const auto& [controller, pages] : node.children[i].pages) {
            auto owned = std::find_if(node.controllers.begin(), node.controllers.end(),
                                      [&](const auto& c) { return c.first == controller; });
            if (owned == node.controllers.end()) {
                Fail(where + "/children/" + std::to_string(i), "page rule on unknown controller \"" + controller + "\"");
            }
        }
    }
    return node;
}

}  // namespace

UiPackages::UiPackages(engine::AppContext& context)
    : log_(context.GetEngine().GetLog()), resources_(context.GetEngine().GetResources()) {}

std::optional<Package> UiPackages::Parse(const json& j, std::string path, std::string& error) {
    try {
        if (!j.is_object()) Fail("/", "a package must be a JSON object");
        Package package;
        package.path = std::move(path);
        for (const auto& [key, value] : j.items()) {
            if (key != "id" && key != "name" && key != "items" && key != "components") Fail("/" + key, "unknown member");
        }
        try {
            package.id = j.at("id").get<std::string>();
            package.name = j.at("name").get<std::string>();
        } catch (const json::exception& e) {
            Fail("/", e.what());
        }
        if (package.id.size() != kPackageIdLength) Fail("/id", "a package id has 8 characters");
        if (package.name.empty()) Fail("/name", "must not be empty");
        if (j.contains("components")) {
            const auto& components = j.at("components");
            if (!components.is_object()) Fail("/components", "must map component names to objects");
            for (const auto& [name, node] : components.items()) {
                auto root = ParseNode(node, "/components/" + name, true);
                root.name = name;
                package.components.emplace(name, std::move(root));
            }
        }
        if (j.contains("items")) {
            const auto& items = j.at("items");
            if (!items.is_object()) Fail("/items", "must map item ids to objects");
            for (const auto& [id, item] : items.items()) {
                const std::string at = "/items/" + id;
                Package::Item parsed;
                try {
                    parsed.kind = item.at("kind").get<std::string>();
                    if (parsed.kind == "image") {
                        parsed.file = item.at("file").get<std::string>();
                    } else if (parsed.kind == "component") {
                        parsed.component = item.at("component").get<std::string>();
                        if (!package.components.contains(parsed.component)) {
                            Fail(at, "no component \"" + parsed.component + "\" in the package");
                        }
                    } else {
                        Fail(at, "an item is an \"image\" or a \"component\"");
                    }
                } catch (const json::exception& e) {
                    Fail(at, e.what());
                }
                package.items.emplace(id, std::move(parsed));
            }
        }
        return package;
    } catch (const ParseError& e) {
        error = e.text;
        return std::nullopt;
    } catch (const json::exception& e) {
        // A member read outside the per-member checks, such as a "type" that is not a string.
        error = e.what();
        return std::nullopt;
    }
}

const Package* UiPackages::AddPackage(std::string_view path) {
    for (const auto& package : packages_) {
        if (package->path == path) return package.get();
    }
    auto json = resources_.LoadJson(path);  // logs a missing or unparsable file itself
    if (!json) return nullptr;
    std::string error;
    auto package = Parse(*json, std::string(path), error);
    if (!package) {
        log_.Error("UI package " + std::string(path) + " is malformed: " + error);
        return nullptr;
    }
    if (FindById(package->id) != nullptr || FindByName(package->name) != nullptr) {
        log_.Error("UI package " + std::string(path) + " reuses the id or name of a package already added");
        return nullptr;
    }
    packages_.push_back(std::make_unique<Package>(std::move(*package)));
    return packages_.back().get();
}

const Package* UiPackages::FindByName(std::string_view name) const {
    for (const auto& package : packages_) {
        if (package->name == name) return package.get();
    }
    return nullptr;
}

const Package* UiPackages::FindById(std::string_view id) const {
    for (const auto& package : packages_) {
        if (package->id == id) return package.get();
    }
    return nullptr;
}

std::optional<std::pair<const Package*, const Package::Item*>> UiPackages::ResolveUrl(std::string_view url) const {
    if (!url.starts_with(kUrlScheme) || url.size() <= kUrlScheme.size() + kPackageIdLength) return std::nullopt;
    const auto rest = url.substr(kUrlScheme.size());
    const Package* package = FindById(rest.substr(0, kPackageIdLength));
    if (package == nullptr) return std::nullopt;
    auto item = package->items.find(rest.substr(kPackageIdLength));
    if (item == package->items.end()) return std::nullopt;
    return std::make_pair(package, &item->second);
}

std::string UiPackages::PicturePath(std::string_view url) const {
    if (!url.starts_with(kUrlScheme)) return std::string(url);
    auto resolved = ResolveUrl(url);
    if (!resolved || resolved->second->kind != "image") return {};
    return resolved->second->file;
}

std::shared_ptr<UiComponent> UiPackages::CreateObject(std::string_view packageName, std::string_view componentName) const {
    const Package* package = FindByName(packageName);
    if (package == nullptr) return nullptr;
    auto found = package->components.find(componentName);
    if (found == package->components.end()) return nullptr;
    return std::dynamic_pointer_cast<UiComponent>(Build(*package, found->second, 0));
}

std::shared_ptr<UiObject> UiPackages::CreateObjectFromUrl(std::string_view url) const {
    auto resolved = ResolveUrl(url);
    if (!resolved) return nullptr;
    const auto& [package, item] = *resolved;
    if (item->kind == "component") return CreateObject(package->name, item->component);
    auto image = std::make_shared<Image>();
    image->SetUrl(std::string(url));
    return image;
}

const UiNode* UiPackages::FindComponent(const Package& package, std::string_view src, const Package** owner) const {
    if (src.starts_with(kUrlScheme)) {
        auto resolved = ResolveUrl(src);
        if (!resolved || resolved->second->kind != "component") return nullptr;
        *owner = resolved->first;
        auto found = resolved->first->components.find(resolved->second->component);
        return found == resolved->first->components.end() ? nullptr : &found->second;
    }
    *owner = &package;
    auto found = package.components.find(src);
    return found == package.components.end() ? nullptr : &found->second;
}

std::shared_ptr<UiObject> UiPackages::Build(const Package& package, const UiNode& node, int depth) const {
    if (depth > kMaxNesting) {
        log_.Error("UI package " + package.path + ": components nest too deep (does one include itself?)");
        return nullptr;
    }
    std::shared_ptr<UiObject> object;
    const auto& props = node.props;
    if (node.type == "component" || node.type == "button") {
        std::shared_ptr<UiComponent> component;
        if (node.type == "button") {
            component = std::make_shared<Button>();
        } else {
            component = std::make_shared<UiComponent>();
        }
        // A component built from another one starts as a copy of it, then takes this node's members.
        if (!node.src.empty()) {
            const Package* owner = nullptr;
            const UiNode* base = FindComponent(package, node.src, &owner);
            if (base == nullptr) {
                log_.Error("UI package " + package.path + ": \"" + node.name + "\" names no component \"" + node.src + "\"");
                return nullptr;
            }
            UiNode merged = *base;
            merged.type = node.type;
            merged.src.clear();
            for (const auto& child : node.children) merged.children.push_back(child);
            for (const auto& c : node.controllers) merged.controllers.push_back(c);
            if (auto built = std::dynamic_pointer_cast<UiComponent>(Build(*owner, merged, depth + 1))) {
                component = built;
            } else {
                return nullptr;
            }
        } else {
            for (const auto& [name, pages] : node.controllers) component->AddController(name, pages);
            for (const auto& childNode : node.children) {
                auto child = Build(package, childNode, depth + 1);
                if (!child) return nullptr;
                component->AddChild(child);
                for (const auto& [controller, pages] : childNode.pages) {
                    if (auto* c = component->GetController(controller)) component->AddPageRule(*c, *child, pages);
                }
            }
        }
        if (auto* button = dynamic_cast<Button*>(component.get())) {
            if (props.contains("title")) button->SetTitle(props["title"].get<std::string>());
            if (props.contains("icon")) button->SetIcon(props["icon"].get<std::string>());
        }
        object = component;
    } else if (node.type == "text") {
        auto text = std::make_shared<TextField>();
        text->SetText(props.value("text", std::string()));
        text->SetFontSize(props.value("fontSize", 24));
        text->SetFont(props.value("font", std::string()));
        text->SetAlign(props.value("align", std::string("left")));
        if (props.contains("color")) text->SetTextColor(ParseColor(props["color"], ""));
        object = text;
    } else if (node.type == "image" || node.type == "loader") {
        auto image = node.type == "image" ? std::make_shared<Image>() : std::make_shared<Loader>();
        image->SetUrl(props.value("url", std::string()));
        if (props.contains("tint")) image->SetTint(ParseColor(props["tint"], ""));
        object = image;
    } else if (node.type == "shape") {
        auto shape = std::make_shared<Shape>();
        if (props.contains("fill")) shape->SetFill(ParseColor(props["fill"], ""));
        shape->SetEllipse(props.value("ellipse", false));
        object = shape;
    } else if (node.type == "list") {
        auto list = std::make_shared<VirtualList>();
        list->SetDefaultItem(node.src);
        list->SetLineGap(props.value("lineGap", 0.0f));
        const Package* owner = nullptr;
        const UiNode* item = FindComponent(package, node.src, &owner);
        if (item == nullptr) {
            log_.Error("UI package " + package.path + ": list \"" + node.name + "\" names no item \"" + node.src + "\"");
            return nullptr;
        }
        // The factory outlives no package: packages are never removed while the program runs.
        list->SetItemFactory([this, owner, item, depth] {
            return std::dynamic_pointer_cast<UiComponent>(Build(*owner, *item, depth + 1));
        });
        object = list;
    } else {
        object = std::make_shared<GraphHolder>();
    }
    if (!node.name.empty()) object->SetName(node.name);
    if (node.position) object->SetPosition(*node.position);
    if (node.size) object->SetSize(*node.size);
    if (node.pivot) object->SetPivot(*node.pivot);
    if (node.scale) object->SetScale(*node.scale);
    if (node.alpha) object->SetAlpha(*node.alpha);
    if (node.visible) object->SetVisible(*node.visible);
    if (node.touchable) object->SetTouchable(*node.touchable);
    if (node.opaque) object->SetOpaque(*node.opaque);
    return object;
}

}  // namespace ui
