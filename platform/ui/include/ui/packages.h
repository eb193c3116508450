#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_component.h"

namespace engine {
class AppContext;
class JsonReader;
class Log;
class Resources;
}  // namespace engine

namespace ui {

/// One object of a package component, as the package file describes it (docs/ui-packages.md).
struct UiNode {
    std::string type;  // component, button, text, image, loader, shape, list, graph
    std::string name;
    std::optional<glm::vec2> position, size, pivot, scale;
    std::optional<float> alpha;
    std::optional<bool> visible, touchable, opaque;
    std::string src;  // component/button/list item: another component, by name or ui:// URL
    // The members that only some types read, checked when the package is read.
    std::optional<std::string> title, icon;  // button
    std::string text, font, align = "left";  // text
    int fontSize = 24;
    std::optional<glm::vec4> color;  // text
    std::string url;                 // image, loader
    std::optional<glm::vec4> tint;   // image, loader
    std::optional<glm::vec4> fill;   // shape
    bool ellipse = false;            // shape
    float lineGap = 0;               // list
    std::vector<std::pair<std::string, std::vector<std::string>>> controllers;
    std::map<std::string, std::set<int>> pages;  // rules on the parent's controllers
    std::vector<UiNode> children;
};

/// A package: its components and items, loaded from one JSON resource.
struct Package {
    std::string path;  // resource path it was added by
    std::string id;    // 8 characters: ui:// URLs start with it
    std::string name;
    struct Item {
        std::string kind;  // "image" or "component"
        std::string file;  // image: resource path of the picture
        std::string component;  // component: its name
    };
    std::map<std::string, Item, std::less<>> items;  // by item id
    std::map<std::string, UiNode, std::less<>> components;  // by component name
};

/// The packages added so far, and the objects built from them.
class UiPackages {
public:
    explicit UiPackages(engine::AppContext& context);

    /// Adds the package at this resource path; adding one already added changes nothing.
    /// A missing or malformed file: one log line naming it, nothing added, nullptr.
    const Package* AddPackage(std::string_view path);
    const Package* FindByName(std::string_view name) const;
    const Package* FindById(std::string_view id) const;

    /// A new component of a package, or nullptr (nothing logged) when either is unknown.
    std::shared_ptr<UiComponent> CreateObject(std::string_view packageName, std::string_view componentName) const;
    /// A new object for a ui:// URL: a component, or an image of a picture item; else nullptr.
    std::shared_ptr<UiObject> CreateObjectFromUrl(std::string_view url) const;
    /// "ui://" + package id + item id, split; nullopt when it is not such a URL of an added package.
    std::optional<std::pair<const Package*, const Package::Item*>> ResolveUrl(std::string_view url) const;
    /// A picture's resource path: a plain resource path as it stands, a ui:// image item's file.
    std::string PicturePath(std::string_view url) const;

    /// Marks the added package at `path` as one whose screens are gone for good (the start's
    /// splash): a renderer may let go of the pictures that only retired packages show. It can
    /// still be built, and its pictures come back when drawn again.
    void Retire(std::string_view path);
    /// How many packages have been retired: a renderer compares it with the count it last saw.
    std::size_t Retired() const { return retired_.size(); }
    /// The pictures (resource paths) that retired packages show and no other added package does.
    std::set<std::string> PicturesOnlyRetiredShow() const;
    /// How many packages have been added: a renderer compares it with the count it last saw.
    std::size_t Added() const { return packages_.size(); }
    /// For each picture that nodes of the added packages show, the largest width and the largest
    /// height (design units, with the nodes' own scales) at which any of them shows it. A picture
    /// that a node of no set size shows, or an item no node names (code sizes those), is left out.
    std::map<std::string, glm::vec2, std::less<>> LargestDrawnSizes() const;

    /// Reads and checks a package file, every member of every node; a fault fails the reader.
    static Package Read(const engine::JsonReader& in, std::string path);
    /// Read on a whole document: nothing, and `error` set to the fault.
    static std::optional<Package> Parse(const nlohmann::json& json, std::string path, std::string& error);

private:
    std::shared_ptr<UiObject> Build(const Package& package, const UiNode& node, int depth) const;
    const UiNode* FindComponent(const Package& package, std::string_view src, const Package** owner) const;

    engine::Log& log_;
    engine::Resources& resources_;
    /// The pictures a package's items are and its nodes show, into `out`.
    void PicturesOf(const Package& package, std::set<std::string>& out) const;

    std::vector<std::unique_ptr<Package>> packages_;
    std::set<std::string, std::less<>> retired_;  // by path
};

}  // namespace ui
