#include "ui/packages.h"

#include <glm/common.hpp>

#include "engine/app_context.h"
#include "engine/json_reader.h"
#include "ui/button.h"
#include "ui/graph_holder.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace ui {

namespace {

using nlohmann::json;

constexpr std::string_view kUrlScheme = "ui://";
// A text or title that starts with it names a key of the text catalogue: "@main.start".
constexpr char kCatalogueMark = '@';

// A package's text: a key of the catalogue, or a text shown as it stands.
template <class Shows>
void SetPackageText(Shows& shows, const std::string& text) {
    // A lone "@" names no key and is shown as it stands.
    if (text.size() > 1 && text.front() == kCatalogueMark) {
        shows(LocalText{text.substr(1), {}, std::nullopt});
    } else {
        shows(text);
    }
}
// The fixed length is what lets ResolveUrl split a URL, since nothing separates the package id
// from the item id after it.
constexpr std::size_t kPackageIdLength = 8;
// A component that includes itself, directly or not, would never end.
constexpr int kMaxNesting = 32;

// Each type here needs an entry in kTypeProps as well: ReadNode dereferences the lookup there
// without checking it.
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

// "#rrggbb" or "#rrggbbaa"
glm::vec4 ReadColor(const engine::JsonReader& in) {
    const auto& value = in.Json();
    // A value that is not a string becomes an empty one and fails the length check, so both faults
    // give the same message.
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    // The digits are checked before channel runs, because std::stoi would throw its own exception
    // or stop short on other characters.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        in.Fail("a colour is a string \"#rrggbb\" or \"#rrggbbaa\"");
    }
    auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    // "#ff8000" gives 255, 128 and 0, so about (1, 0.502, 0), with alpha 1 because there is no
    // fourth pair.
    return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// A member that only some types read; `props` said that this node's type reads it.
void ReadProp(const std::string& key, const engine::JsonReader& value, UiNode& node) {
    if (key == "title") {
        node.title = value.Get<std::string>();
    } else if (key == "icon") {
        node.icon = value.Get<std::string>();
    } else if (key == "text") {
        node.text = value.Get<std::string>();
    } else if (key == "fontSize") {
        node.fontSize = value.Get<int>();
        if (node.fontSize <= 0) value.Fail("must be above 0");
    } else if (key == "font") {
        node.font = value.Get<std::string>();
    } else if (key == "align") {
        node.align = value.Get<std::string>();
    } else if (key == "color") {
        node.color = ReadColor(value);
    } else if (key == "url") {
        node.url = value.Get<std::string>();
    } else if (key == "tint") {
        node.tint = ReadColor(value);
    } else if (key == "fill") {
        node.fill = ReadColor(value);
    } else if (key == "ellipse") {
        node.ellipse = value.Get<bool>();
    } else if (key == "item") {
        // A list keeps its row component in src, the field that components and buttons use for the
        // component they are built from.
        node.src = value.Get<std::string>();
    } else if (key == "lineGap") {
        node.lineGap = value.Get<float>();
    }
}

UiNode ReadNode(const engine::JsonReader& in, bool isRoot) {
    in.ExpectObject("an object node must be a JSON object");
    UiNode node;
    // Only the root of a component may leave its type out. For a child the missing type becomes an
    // empty string, which is then reported as unknown.
    node.type = in.Get("type", std::string(isRoot ? "component" : ""));
    if (!kTypes.contains(node.type)) in.Fail("unknown type \"" + node.type + "\"");
    const auto& props = kTypeProps.find(node.type)->second;
    in.ForEachMember([&](const std::string& key, const engine::JsonReader& value) {
        if (key == "type") {
            return;
        } else if (key == "name") {
            node.name = value.Get<std::string>();
        } else if (key == "x" || key == "y") {
            // x and y come as separate members, so each one adds to what the other left. With y
            // alone the position is (0, y); with neither it stays unset and Build does not touch
            // it. Width and height work the same way.
            auto position = node.position.value_or(glm::vec2(0, 0));
            (key == "x" ? position.x : position.y) = value.Get<float>();
            node.position = position;
        } else if (key == "width" || key == "height") {
            auto size = node.size.value_or(glm::vec2(0, 0));
            (key == "width" ? size.x : size.y) = value.Get<float>();
            node.size = size;
        } else if (key == "pivot") {
            node.pivot = value.Get<glm::vec2>();
        } else if (key == "scale") {
            // A single number scales both axes: 2 becomes (2, 2).
            node.scale = value.Json().is_number() ? glm::vec2(value.Get<float>()) : value.Get<glm::vec2>();
        } else if (key == "alpha") {
            node.alpha = value.Get<float>();
        } else if (key == "visible") {
            node.visible = value.Get<bool>();
        } else if (key == "touchable") {
            node.touchable = value.Get<bool>();
        } else if (key == "opaque") {
            node.opaque = value.Get<bool>();
        } else if (key == "src" && (node.type == "component" || node.type == "button")) {
            // On other types src falls through to the unknown member fault; a list names its
            // component with "item" instead.
            node.src = value.Get<std::string>();
        } else if (key == "controllers") {
            value.ForEachElement([&](std::size_t, const engine::JsonReader& controller) {
                std::vector<std::string> pages;
                controller.Member("pages").ForEachElement(
                    [&](std::size_t, const engine::JsonReader& page) { pages.push_back(page.Get<std::string>()); });
                if (pages.empty()) controller.Member("pages").Fail("a controller needs at least one page");
                node.controllers.emplace_back(controller.Member("name").Get<std::string>(), std::move(pages));
            });
        } else if (key == "pages") {
            value.ExpectObject("must map controller names to page indices");
            value.ForEachMember([&](const std::string& controller, const engine::JsonReader& indices) {
                // The entry is made even when the index list is empty, so the controller's name is
                // still checked below.
                auto& pages = node.pages[controller];
                indices.ForEachElement([&](std::size_t, const engine::JsonReader& index) { pages.insert(index.Get<int>()); });
            });
        } else if (key == "children") {
            value.ForEachElement(
                [&](std::size_t, const engine::JsonReader& child) { node.children.push_back(ReadNode(child, false)); });
        } else if (props.contains(key)) {
            ReadProp(key, value, node);
        } else {
            value.Fail("unknown member for a " + node.type);
        }
    });
    // Only filled lists are refused: an empty "children" or "controllers" array passes on any
    // type.
    if ((!node.children.empty() || !node.controllers.empty()) && node.type != "component" && node.type != "button") {
        in.Fail("only components and buttons have children and controllers");
    }
    if (node.type == "list" && node.src.empty()) in.Fail("a list needs its \"item\" component");
    // Page rules must name a controller of the parent; checked here for direct children.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        for (const auto& [controller, pages] : node.children[i].pages) {
            // Only controllers written on this node count; a rule naming one that its src
            // component declares is refused.
            auto owned = std::find_if(node.controllers.begin(), node.controllers.end(),
                                      [&](const auto& c) { return c.first == controller; });
            if (owned == node.controllers.end()) {
                // The child's own reader is gone by now, so the place of the fault is put together
                // by hand, ending in /children/2/pages/tab for a rule on "tab" in the third child.
                throw engine::JsonFault{in.Where() + "/children/" + std::to_string(i) + "/pages/" + controller,
                                        "a page rule on unknown controller \"" + controller + "\""};
            }
        }
    }
    return node;
}

}  // namespace

UiPackages::UiPackages(engine::AppContext& context)
    : log_(context.GetEngine().GetLog()), resources_(context.GetEngine().GetResources()) {}

Package UiPackages::Read(const engine::JsonReader& in, std::string path) {
    in.ExpectObject("a package must be a JSON object").OnlyMembers({"id", "name", "items", "components"});
    Package package;
    package.path = std::move(path);
    package.id = in.Member("id").Get<std::string>();
    package.name = in.Member("name").Get<std::string>();
    if (package.id.size() != kPackageIdLength) in.Member("id").Fail("a package id has 8 characters");
    if (package.name.empty()) in.Member("name").Fail("must not be empty");
    // Components are read before items, whatever their order in the document, because an item of
    // kind "component" is checked against them.
    if (auto components = in.FindMember("components")) {
        components->ExpectObject("must map component names to objects");
        components->ForEachMember([&](const std::string& name, const engine::JsonReader& node) {
            auto root = ReadNode(node, true);
            // The key in the map is the component's name and replaces a name given inside the
            // node. Objects built from it carry this name unless a referring node gives another.
            root.name = name;
            package.components.emplace(name, std::move(root));
        });
    }
    if (auto items = in.FindMember("items")) {
        items->ExpectObject("must map item ids to objects");
        items->ForEachMember([&](const std::string& id, const engine::JsonReader& item) {
            Package::Item parsed;
            parsed.kind = item.Member("kind").Get<std::string>();
            if (parsed.kind == "image") {
                parsed.file = item.Member("file").Get<std::string>();
            } else if (parsed.kind == "component") {
                parsed.component = item.Member("component").Get<std::string>();
                if (!package.components.contains(parsed.component)) {
                    item.Member("component").Fail("no component \"" + parsed.component + "\" in the package");
                }
            } else {
                item.Member("kind").Fail("an item is an \"image\" or a \"component\"");
            }
            package.items.emplace(id, std::move(parsed));
        });
    }
    return package;
}

// Reads as AddPackage does, but from JSON in memory, and hands the package to the caller without
// adding it to packages_.
std::optional<Package> UiPackages::Parse(const nlohmann::json& j, std::string path, std::string& error) {
    return engine::ReadJsonDocument(j, error, [&](const engine::JsonReader& in) { return Read(in, std::move(path)); });
}

const Package* UiPackages::AddPackage(std::string_view path) {
    // Adding a path a second time returns the package already held and does not read the file
    // again.
    for (const auto& package : packages_) {
        if (package->path == path) return package.get();
    }
    auto package = engine::LoadJsonDocument(resources_, log_, "UI package", path, [&](const engine::JsonReader& in) {
        return Read(in, std::string(path));
    });
    if (!package) return nullptr;
    // Both must be unique, because the lookups return the first match and would not reach a second
    // package with the same id or name.
    if (FindById(package->id) != nullptr || FindByName(package->name) != nullptr) {
        log_.Error("UI package " + std::string(path) + " reuses the id or name of a package already added");
        return nullptr;
    }
    // Each package has its own allocation, so it keeps its address when the vector grows. Callers
    // and the item factories of lists hold pointers into it.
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
    // At least one character has to follow the package id: the scheme takes 5 and the id 8, so a
    // URL of 13 characters or fewer names no item.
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

// A path that was not added is ignored. A retired package stays in packages_, so it can still be
// found and built from; PicturesOnlyRetiredShow reads the mark.
void UiPackages::Retire(std::string_view path) {
    for (const auto& package : packages_) {
        if (package->path == path) retired_.emplace(path);
    }
}

// Takes the package's image items and the pictures its nodes name, which may belong to another
// package. It does not follow src, so the pictures of a referenced component count for the package
// that defines it.
void UiPackages::PicturesOf(const Package& package, std::set<std::string>& out) const {
    for (const auto& [id, item] : package.items) {
        if (item.kind == "image" && !item.file.empty()) out.insert(item.file);
    }
    // A lambda has no name for itself inside its body, so it is passed to itself as the first
    // argument in order to recurse.
    const auto visit = [&](const auto& self, const UiNode& node) -> void {
        for (const std::string* url : {&node.url, node.icon ? &*node.icon : nullptr}) {
            if (url == nullptr || url->empty()) continue;
            if (std::string picture = PicturePath(*url); !picture.empty()) out.insert(std::move(picture));
        }
        for (const auto& child : node.children) self(self, child);
    };
    for (const auto& [name, component] : package.components) visit(visit, component);
}

std::set<std::string> UiPackages::PicturesOnlyRetiredShow() const {
    std::set<std::string> retired, kept;
    for (const auto& package : packages_) PicturesOf(*package, retired_.contains(package->path) ? retired : kept);
    // If retired packages show a.png and b.png and a kept one shows b.png, only a.png is left.
    std::erase_if(retired, [&](const std::string& picture) { return kept.contains(picture); });
    return retired;
}

// Gives for each picture the largest size at which nodes draw it, with the scales of the nodes
// around it multiplied in. A picture that is used even once without a size is left out, since no
// largest size is known for it.
std::map<std::string, glm::vec2, std::less<>> UiPackages::LargestDrawnSizes() const {
    std::map<std::string, glm::vec2, std::less<>> sizes;
    std::set<std::string> unsized;
    const auto visit = [&](const auto& self, const UiNode& node, glm::vec2 scale) -> void {
        // scale is passed by value, so a factor reaches this node and its children but not its
        // siblings. The absolute value keeps a mirrored node from giving a negative size.
        if (node.scale) scale *= glm::abs(*node.scale);
        // A button's icon is drawn by an image of the button's own component, at its size.
        if (node.icon) {
            if (std::string picture = PicturePath(*node.icon); !picture.empty()) unsized.insert(std::move(picture));
        }
        if (std::string picture = node.url.empty() ? std::string() : PicturePath(node.url); !picture.empty()) {
            if (node.size) {
                glm::vec2& largest = sizes[picture];
                // Width and height grow separately: drawn at 100 by 20 and at 40 by 60, a picture
                // gets 100 by 60.
                largest = glm::max(largest, *node.size * scale);
            } else {
                unsized.insert(std::move(picture));
            }
        }
        for (const auto& child : node.children) self(self, child, scale);
    };
    for (const auto& package : packages_) {
        for (const auto& [name, component] : package->components) visit(visit, component, glm::vec2(1));
    }
    // Erased only after all the walks, because the use without a size can come before or after the
    // sized ones.
    for (const auto& picture : unsized) sizes.erase(picture);
    return sizes;
}

std::shared_ptr<UiComponent> UiPackages::CreateObject(std::string_view packageName, std::string_view componentName) const {
    const Package* package = FindByName(packageName);
    if (package == nullptr) return nullptr;
    auto found = package->components.find(componentName);
    if (found == package->components.end()) return nullptr;
    // The cast also gives nullptr for a component whose root is not a UiComponent, such as a text.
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

// One failure gives up the whole tree: a child that returns null makes each parent return null, up
// to the caller. The error is logged where it occurs, and the levels above add nothing to it.
std::shared_ptr<UiObject> UiPackages::Build(const Package& package, const UiNode& node, int depth) const {
    // depth grows with each child level as well as with each src step, so the limit bounds plain
    // nesting too: from a root at 0, nodes down to depth 32 are built.
    if (depth > kMaxNesting) {
        log_.Error("UI package " + package.path + ": components nest too deep (does one include itself?)");
        return nullptr;
    }
    std::shared_ptr<UiObject> object;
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
            // Works on a copy, because the stored node is shared by everything built from it.
            UiNode merged = *base;
            // The referring node decides the type, so a button can be made from a node declared as
            // a plain component.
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
            // Controllers come first, because the page rules of the children look them up by name
            // as each child is added.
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
        // Asked of the object, since it may come from the nested Build. Title and icon wait until
        // the children are in place: the setters write to a child named "title" or "icon" if there
        // is one, and would otherwise fill the button's own fields.
        if (auto* button = dynamic_cast<Button*>(component.get())) {
            if (node.title) {
                // Generic, because SetPackageText calls it with a LocalText or a string, and each
                // selects its own SetTitle overload.
                auto set = [button](auto title) { button->SetTitle(std::move(title)); };
                SetPackageText(set, *node.title);
            }
            if (node.icon) button->SetIcon(*node.icon);
        }
        object = component;
    } else if (node.type == "text") {
        auto text = std::make_shared<TextField>();
        auto set = [&text](auto shown) { text->SetText(std::move(shown)); };
        SetPackageText(set, node.text);
        text->SetFontSize(node.fontSize);
        text->SetFont(node.font);
        text->SetAlign(node.align);
        if (node.color) text->SetTextColor(*node.color);
        object = text;
    } else if (node.type == "image" || node.type == "loader") {
        auto image = node.type == "image" ? std::make_shared<Image>() : std::make_shared<Loader>();
        image->SetUrl(node.url);
        if (node.tint) image->SetTint(*node.tint);
        object = image;
    } else if (node.type == "shape") {
        auto shape = std::make_shared<Shape>();
        if (node.fill) shape->SetFill(*node.fill);
        shape->SetEllipse(node.ellipse);
        object = shape;
    } else if (node.type == "list") {
        auto list = std::make_shared<VirtualList>();
        list->SetDefaultItem(node.src);
        list->SetLineGap(node.lineGap);
        const Package* owner = nullptr;
        // Looked up now, so a list with an unknown item fails while the tree is built and not when
        // its first row is needed.
        const UiNode* item = FindComponent(package, node.src, &owner);
        if (item == nullptr) {
            log_.Error("UI package " + package.path + ": list \"" + node.name + "\" names no item \"" + node.src + "\"");
            return nullptr;
        }
        // The factory outlives no package: packages are never removed while the program runs.
        list->SetItemFactory([this, owner, item, depth] {
            // Rows are made later, but they go on from the list's own depth. A list whose row
            // contains the same list therefore still reaches the nesting limit.
            return std::dynamic_pointer_cast<UiComponent>(Build(*owner, *item, depth + 1));
        });
        object = list;
    } else {
        // ReadNode let only known types through, so the one left here is "graph".
        object = std::make_shared<GraphHolder>();
    }
    // Only the members the node gives are applied. After a nested Build the others keep the
    // referenced component's values, so a reference without a name keeps that component's name.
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
