#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace ui {

class UiObject;
class UiRoot;

/// Finds UI objects by path: a root name, then child names, "#N" for row N of a list (scrolled
/// into view): "MainView/n4/n0", "TaskWindow/n8/#2/n14".
///
/// The root name is resolved by a resolver that the screens' owner installs (it knows views and
/// windows by class). The default one looks for a showing pop-up window of that name, then a
/// scene object of that name with a UI panel.
class UiPaths {
public:
    using RootResolver = std::function<UiObject*(std::string_view name)>;
    /// The path name of a top object on screen (a panel's UI or a pop-up's content); empty
    /// leaves the default name (the panel's scene object, the pop-up window's name).
    using RootNamer = std::function<std::string(const UiObject& top)>;
    struct NamedRoot {
        std::string name;
        UiObject* object = nullptr;
    };

    explicit UiPaths(engine::AppContext& context);

    void SetRootResolver(RootResolver resolver) { resolver_ = std::move(resolver); }
    void SetRootNamer(RootNamer namer) { namer_ = std::move(namer); }

    /// The tops of what is on screen under their path names, in drawing order: the panels that
    /// show their UI, then the showing pop-ups.
    std::vector<NamedRoot> ShownRoots() const;

    /// The object, or nullptr with `error` saying which segment failed.
    UiObject* Resolve(std::string_view path, std::string& error) const;

    /// On screen: attached to the UI root, itself and every ancestor visible.
    bool IsOnScreen(const UiObject& object) const;

private:
    UiObject* DefaultRoot(std::string_view name) const;

    engine::Engine& engine_;
    UiRoot& root_;
    RootResolver resolver_;
    RootNamer namer_;
};

}  // namespace ui
