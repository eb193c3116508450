#pragma once

#include "engine_fixture.h"
#include "temp_dir.h"
#include "ui/packages.h"

namespace testing_support {

/// A fresh engine with one asset root of the test's own, where package files are written.
class UiTest : public EngineTest {
public:
    TempDir assets;

    void SetUp() override { engine().GetResources().SetRoots({assets.Path()}); }

    ui::UiPackages& packages() { return context().Single<ui::UiPackages>(); }

    /// Writes the package file and adds it.
    const ui::Package* AddPackage(const std::string& path, const std::string& json) {
        assets.Write(path + ".json", json);
        return packages().AddPackage(path);
    }
};

// A small package in the shape the screens use: a page controller with rules, a button with
// a title, a list of rows made from another component, and an image item.
inline const char* kMainPackage = R"({
  "id": "wysj43rp",
  "name": "Main",
  "items": {
    "bqfx7": {"kind": "image", "file": "Game/UI/Main/coin"},
    "row01": {"kind": "component", "component": "Row"}
  },
  "components": {
    "Row": {"width": 600, "height": 100, "opaque": true, "children": [
      {"type": "text", "name": "n1", "text": "row"},
      {"type": "button", "name": "n2", "x": 500, "width": 80, "height": 80, "title": "Go"}
    ]},
    "Main": {"width": 720, "height": 1280,
      "controllers": [{"name": "c1", "pages": ["home", "loading", "done"]}],
      "children": [
        {"type": "shape", "name": "bg", "width": 720, "height": 1280, "fill": "#202040"},
        {"type": "text", "name": "n4", "x": 10, "y": 20, "text": "0", "pages": {"c1": [0, 2]}},
        {"type": "button", "name": "n5", "x": 100, "y": 200, "width": 200, "height": 80,
         "children": [{"type": "text", "name": "title", "text": "开始"}]},
        {"type": "list", "name": "n8", "y": 300, "width": 600, "height": 250, "item": "ui://wysj43rprow01", "lineGap": 10},
        {"type": "loader", "name": "n9", "url": "ui://wysj43rpbqfx7", "pages": {"c1": [1]}},
        {"type": "component", "name": "n10", "src": "Row", "y": 1100}
      ]}
  }
})";

}  // namespace testing_support
