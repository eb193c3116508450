#pragma once

#include <string>

#include "ui/ui_component.h"

namespace ui {

/// A component that takes clicks. Its title is the text of its child "title" and its icon the
/// URL of its child "icon", when it has them; otherwise they are kept on the button itself.
class Button : public UiComponent {
public:
    Button() { SetOpaque(true); }
    std::string_view Kind() const override { return "button"; }

    std::string Title() const;
    void SetTitle(std::string title);
    std::string Icon() const;
    void SetIcon(std::string url);

private:
    std::string title_;
    std::string icon_;
};

}  // namespace ui
