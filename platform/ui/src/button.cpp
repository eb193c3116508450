#include "ui/button.h"

#include "ui/widgets.h"

namespace ui {

std::string Button::Title() const {
    if (auto* text = GetChildAs<TextField>("title")) return text->Text();
    return title_;
}

void Button::SetTitle(std::string title) {
    if (auto* text = GetChildAs<TextField>("title")) {
        text->SetText(std::move(title));
    } else {
        title_ = std::move(title);
    }
}

std::string Button::Icon() const {
    if (auto* icon = GetChildAs<Image>("icon")) return icon->Url();
    return icon_;
}

void Button::SetIcon(std::string url) {
    if (auto* icon = GetChildAs<Image>("icon")) {
        icon->SetUrl(std::move(url));
    } else {
        icon_ = std::move(url);
    }
}

}  // namespace ui
