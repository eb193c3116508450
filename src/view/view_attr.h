#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace parkour {

/// The descriptor of a screen class: the UI package that holds its component, and whether the
/// view closes with its hide animation when the manager goes back from it. A class carries it as
///
///     static ViewAttr Attr() { return {"Game/UI/Main", "Main", "Main", false}; }
///
/// and a class without one cannot be built by the factory.
class ViewAttr {
  public:
    ViewAttr(std::string packagePath, std::string packageName, std::string componmentName, bool animationView)
        : packagePath_(std::move(packagePath)),
          packageName_(std::move(packageName)),
          componmentName_(std::move(componmentName)),
          animationView_(animationView) {}

    /// Resource path of the UI package, added before a view is built.
    const std::string& PackagePath() const { return packagePath_; }
    const std::string& PackageName() const { return packageName_; }
    const std::string& ComponmentName() const { return componmentName_; }
    bool AnimationView() const { return animationView_; }

  private:
    std::string packagePath_;
    std::string packageName_;
    std::string componmentName_;
    bool animationView_;
};

template <class T>
concept HasViewAttr = requires {
    { T::Attr() } -> std::convertible_to<ViewAttr>;
};

/// The descriptor of T, or nothing when T carries none.
template <class T>
std::optional<ViewAttr> ViewAttrOf() {
    if constexpr (HasViewAttr<T>) {
        return T::Attr();
    } else {
        return std::nullopt;
    }
}

/// The unqualified name of a class ("MainView" for parkour::MainView), as views are named and
/// as driver paths and dumps address them.
std::string ClassNameOf(const std::type_info& type);

}  // namespace parkour
