#pragma once

#include <string>

#include "ui/text_catalogue.h"
#include "ui/ui_component.h"

namespace ui {

/// A component that takes clicks. Its title is the text of its child "title" and its icon the
/// URL of its child "icon", when it has them; otherwise they are kept on the button itself.
/// Under a finger it sinks to 95 % about its centre and springs back past its size on release.
class Button : public UiComponent {
public:
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kOvershootScale = 1.05f;
    static constexpr float kSpringSeconds = 0.28f;

    Button();
    std::string_view Kind() const override { return "button"; }

    std::string Title() const;
    void SetTitle(std::string title);
    /// A title that follows the language (a button without a "title" child keeps its text now).
    void SetTitle(LocalText title);
    std::string Icon() const;
    void SetIcon(std::string url);

private:
    void Press();
    void Release();

    std::string title_;
    glm::vec2 restScale_{1, 1};
    bool pressed_ = false;
    std::string icon_;
};

}  // namespace ui
