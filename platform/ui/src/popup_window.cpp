/*
 * Holds one content component and takes its size, while showing, hiding and the question whether
 * it is showing go to the application's single UiRoot.
 */
#include "ui/popup_window.h"

#include "engine/app_context.h"
#include "ui/ui_root.h"

namespace ui {

namespace {
UiRoot& TheRoot() { return engine::AppContext::Current().Single<UiRoot>(); }
}  // namespace

void PopupWindow::SetContentPane(std::shared_ptr<UiComponent> content) {
    // The old pane has to leave before content_ is overwritten, as that member names the child to
    // remove. A null pane leaves the window its former size.
    if (content_) RemoveChild(*content_);
    content_ = std::move(content);
    if (!content_) return;
    content_->SetPosition({0, 0});
    AddChild(content_);
    SetSize(content_->Size());
}

void PopupWindow::Center() { SetPosition((UiRoot::kDesignSize - Size()) * 0.5f); }

void PopupWindow::Show() { TheRoot().ShowPopup(*this); }

void PopupWindow::Hide() { TheRoot().HidePopup(*this); }

void PopupWindow::HideImmediately() { TheRoot().RemovePopup(*this); }

bool PopupWindow::IsShowing() const { return TheRoot().IsShowing(*this); }

}  // namespace ui
