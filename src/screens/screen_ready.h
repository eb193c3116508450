#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/resources.h"
#include "view/view_attr.h"

namespace parkour {

/// Whether the screen class T can be opened: its UI package is among the resources. Screens
/// that later work brings have a class and a descriptor but no package yet; their buttons log
/// this and do nothing, instead of half-opening a screen.
template <class T>
bool ScreenReady(engine::Engine& engine, const char* from) {
    const auto attr = ViewAttrOf<T>();
    if (attr && engine.GetResources().Resolve(attr->PackagePath(), engine::Resources::kJsonExtensions)) return true;
    engine.GetLog().Info(std::string(from) + ": the screen " + ClassNameOf(typeid(T)) + " is not there yet");
    return false;
}

}  // namespace parkour
