/*
 * A press scales the button about its centre by kPressedScale, and the release plays two chained
 * tweens, out past the resting scale and back to it. Press stores the resting scale in restScale_
 * and Release reads it, so a release with no press before it does nothing. Title and icon live in
 * children named "title" and "icon" where these exist, and in the button's own fields otherwise.
 */
#include "ui/button.h"

#include "engine/app_context.h"
#include "ui/tweens.h"
#include "ui/widgets.h"

namespace ui {

Button::Button() {
    SetOpaque(true);
    OnTouchBegin().Add([this](const TouchEvent&) { Press(); });
    OnTouchEnd().Add([this](const TouchEvent&) { Release(); });
}

void Button::Press() {
    if (!engine::AppContext::HasCurrent()) return;
    auto& tweens = engine::AppContext::Current().Single<Tweens>();
    // The size it rests at is taken while it is still: a press during the spring keeps it.
    if (!pressed_ && !tweens.IsTweening(*this)) restScale_ = Scale();
    tweens.KillAll(*this);
    pressed_ = true;
    SetPivot({0.5f, 0.5f});
    SetScale(restScale_ * kPressedScale);
}

void Button::Release() {
    if (!pressed_ || !engine::AppContext::HasCurrent()) return;
    pressed_ = false;
    // Out past its size, then back: a spring.
    auto& tweens = engine::AppContext::Current().Single<Tweens>();
    // The completion runs after this call has returned, when the button may be gone, so it takes a
    // weak pointer and its own copy of the resting scale.
    std::weak_ptr<UiObject> weak = weak_from_this();
    const glm::vec2 rest = restScale_;
    tweens.TweenScale(*this, rest * kOvershootScale, kSpringSeconds * 0.4f)
        .SetEase(Ease::QuadOut)
        .OnComplete([weak, rest, &tweens] {
            if (auto self = weak.lock()) tweens.TweenScale(*self, rest, kSpringSeconds * 0.6f).SetEase(Ease::QuadIn);
        });
}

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

void Button::SetTitle(LocalText title) {
    if (auto* text = GetChildAs<TextField>("title")) {
        text->SetText(std::move(title));
    } else {
        // Resolved once into a plain string, so without a title child a later change of language
        // does not reach it.
        title_ = engine::AppContext::Current().Single<TextCatalogue>().Resolve(title);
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
