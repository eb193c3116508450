/*
 * Owns the top of the UI tree and connects it to the screen, the pointer and the sound sources.
 * Panels sit in one layer and pop-ups in a layer above it, with a dimming shape directly under the
 * topmost modal window. An input hook converts positions to design coordinates and sends them on
 * as press, move and release, which share pressed_ and touchChain_. A second hook lowers and
 * restores the background music.
 */
#include "ui/ui_root.h"

#include <algorithm>

#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "ui/popup_window.h"
#include "ui/ui_panel.h"
#include "ui/widgets.h"

namespace ui {

namespace {
std::shared_ptr<UiComponent> Layer(const char* name) {
    auto layer = std::make_shared<UiComponent>();
    layer->SetName(name);
    layer->SetSize(UiRoot::kDesignSize);
    return layer;
}

// The object counts as inside itself. Null is inside nothing, so a press that hits nothing is
// outside every window.
bool IsInside(const UiObject* object, const UiObject& ancestor) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == &ancestor) return true;
    }
    return false;
}
}  // namespace

UiRoot::UiRoot(engine::AppContext& context)
    : engine_(context.GetEngine()),
      input_(context.Single<engine::Input>()),  // first, so that its input hook runs before ours
      audio_(context.Single<engine::AudioSystem>()),
      screen_(context.Single<engine::Screen>()) {
    root_ = Layer("root");
    panelLayer_ = Layer("panels");
    popupLayer_ = Layer("popups");
    root_->AddChild(panelLayer_);
    // Added after the panels, so pop-ups are drawn above them and hit first.
    root_->AddChild(popupLayer_);
    auto modal = std::make_shared<Shape>();
    modal->SetName("modal");
    modal->SetSize(kDesignSize);
    modal->SetFill({0, 0, 0, 0.4f});
    // Makes the shape take the pointer, so a hit test stops here instead of reaching what lies
    // beneath.
    modal->SetOpaque(true);
    modalLayer_ = modal;
    hook_ = engine_.AddFrameHook(engine::FramePhase::Input, [this] { DispatchInput(); });
    duckHook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { UpdateDuck(); });
    audio_.Source(kBackgroundSource).SetStreamed(true);
}

UiRoot::~UiRoot() {
    // Both hooks capture this, so neither may outlive the object.
    engine_.RemoveFrameHook(hook_);
    engine_.RemoveFrameHook(duckHook_);
}

// --- screen ---

void UiRoot::SetScreenSize(glm::vec2 pixels) {
    screen_.SetSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
}

glm::vec2 UiRoot::ScreenSize() const { return screen_.Size(); }

float UiRoot::ContentScale() const {
    const glm::vec2 screen = screen_.Size();
    // The smaller ratio keeps the whole design on screen. If the design were 1000 by 500, a 2000
    // by 2000 screen would give min(2, 4) = 2.
    return std::min(screen.x / kDesignSize.x, screen.y / kDesignSize.y);
}

glm::vec2 UiRoot::ScreenToDesign(glm::vec2 pixels) const {
    const float scale = ContentScale();
    // Centres the design in the space left over. In a 2000 by 2000 screen, a 1000 by 500 design at
    // scale 2 leaves 1000 pixels of height, so it starts at y = 500.
    const glm::vec2 offset = (screen_.Size() - kDesignSize * scale) * 0.5f;
    return (pixels - offset) / scale;
}

glm::vec2 UiRoot::DesignToScreen(glm::vec2 design) const {
    const float scale = ContentScale();
    const glm::vec2 offset = (screen_.Size() - kDesignSize * scale) * 0.5f;
    return design * scale + offset;
}

// --- panels ---

void UiRoot::AttachPanel(UiPanel& panel) {
    if (!panel.Ui() || std::find(panels_.begin(), panels_.end(), &panel) != panels_.end()) return;
    panels_.push_back(&panel);
    SortPanels();
}

void UiRoot::DetachPanel(UiPanel& panel) {
    auto found = std::find(panels_.begin(), panels_.end(), &panel);
    if (found == panels_.end()) return;
    panels_.erase(found);
    // The parent check leaves the UI alone if it has since been moved to another parent.
    if (panel.Ui() != nullptr && panel.Ui()->Parent() == panelLayer_.get()) panelLayer_->RemoveChild(*panel.Ui());
}

void UiRoot::SortPanels() {
    // Stable, so panels of equal order keep their order of attachment and the newest is on top.
    std::stable_sort(panels_.begin(), panels_.end(),
                     [](const UiPanel* a, const UiPanel* b) { return a->SortingOrder() < b->SortingOrder(); });
    // Putting each panel at its own index rearranges the layer to match panels_. Panels already in
    // the layer are moved without a removal notification.
    for (std::size_t i = 0; i < panels_.size(); ++i) panelLayer_->AddChildAt(panels_[i]->UiShared(), static_cast<int>(i));
}

// --- pop-ups ---

void UiRoot::ShowPopup(PopupWindow& window) {
    auto shared = std::static_pointer_cast<PopupWindow>(window.shared_from_this());
    // Read before the list changes. A window that was already showing is only brought forward,
    // without its init hook or show animation.
    const bool showing = IsShowing(window);
    std::erase(popups_, shared);
    // At the front of its own tier: windows that stay on top keep their place above the others.
    auto at = popups_.end();
    if (!window.AlwaysOnTop()) {
        // With normal windows A and B below a window T that stays on top, showing A again gives B,
        // A, T.
        at = std::find_if(popups_.begin(), popups_.end(), [](const auto& p) { return p->AlwaysOnTop(); });
    }
    popups_.insert(at, shared);
    // The shape is taken out first so that indexes in popups_ and in the layer agree in the loop
    // below.
    if (modalLayer_->Parent() != nullptr) popupLayer_->RemoveChild(*modalLayer_);
    for (std::size_t i = 0; i < popups_.size(); ++i) popupLayer_->AddChildAt(popups_[i], static_cast<int>(i));
    UpdateModalLayer();
    if (showing) return;
    if (!window.initialized_) {
        // Set before the hook, so showing the window again from within OnInit does not run it
        // twice.
        window.initialized_ = true;
        engine_.Guard("pop-up init hook", [&] { window.OnInit(); });
    }
    UpdateModalLayer();  // the init hook may have made it modal
    // The init hook may have taken the window off again.
    if (IsShowing(window)) engine_.Guard("pop-up show animation", [&] { window.DoShowAnimation(); });
}

// Only starts the hide animation; the window stays in popups_ until RemovePopup takes it out.
void UiRoot::HidePopup(PopupWindow& window) {
    if (!IsShowing(window)) return;
    engine_.Guard("pop-up hide animation", [&] { window.DoHideAnimation(); });
}

void UiRoot::RemovePopup(PopupWindow& window) {
    auto found = std::find_if(popups_.begin(), popups_.end(), [&](const auto& p) { return p.get() == &window; });
    if (found == popups_.end()) return;
    auto keep = *found;  // alive through its hooks
    popups_.erase(found);
    popupLayer_->RemoveChild(window);
    // Done before the hooks below, so they see the list and the dimming already settled.
    UpdateModalLayer();
    // Removing the window from the layer notifies the window alone, so the handlers of its content
    // are called here.
    if (auto* content = window.ContentPane()) content->OnRemoved().Call();
    engine_.Guard("pop-up hide hook", [&] { window.OnHide(); });
}

bool UiRoot::IsShowing(const PopupWindow& window) const {
    return std::any_of(popups_.begin(), popups_.end(), [&](const auto& p) { return p.get() == &window; });
}

std::vector<PopupWindow*> UiRoot::Popups() const {
    std::vector<PopupWindow*> showing;
    for (const auto& popup : popups_) showing.push_back(popup.get());
    return showing;
}

void UiRoot::UpdateModalLayer() {
    if (modalLayer_->Parent() != nullptr) popupLayer_->RemoveChild(*modalLayer_);
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        if (!(*it)->Modal()) continue;
        // Inserting at the window's own index puts the shape directly beneath it: [A, M] with M
        // modal becomes [A, shape, M]. The shape was removed above, so it does not shift that
        // index.
        popupLayer_->AddChildAt(modalLayer_, popupLayer_->GetChildIndex(**it));
        return;
    }
}

// --- pointer ---

UiObject* UiRoot::ObjectAt(glm::vec2 design) { return root_->HitTest(root_->ParentToLocal(design)); }

void UiRoot::PointerDown(glm::vec2 design) {
    lastPointer_ = design;
    UiObject* hit = ObjectAt(design);
    if (!popups_.empty()) {
        PopupWindow& top = *popups_.back();
        // A press outside the top pop-up, modal or not, asks it to hide and goes no further.
        // Clearing the press state also keeps the coming release from making a click.
        if (!IsInside(hit, top)) {
            pressed_.reset();
            touchChain_.clear();
            HidePopup(top);
            return;
        }
    }
    pressed_ = hit != nullptr ? hit->weak_from_this() : std::weak_ptr<UiObject>();
    touchChain_.clear();
    const TouchEvent event{design, 0};
    // Touch events go to the object and every ancestor: a gesture on a screen sees presses on
    // its buttons too.
    for (UiObject* o = hit; o != nullptr; o = o->Parent()) touchChain_.push_back(o->weak_from_this());
    // Loops over a copy, because a handler may cause another press or release that changes
    // touchChain_. Weak pointers let it skip objects destroyed by earlier handlers.
    for (const auto& weak : std::vector(touchChain_)) {
        if (auto o = weak.lock()) o->OnTouchBegin().Call(event);
    }
}

void UiRoot::PointerMove(glm::vec2 design) {
    // A held pointer is reported again each frame, so an unchanged position sends no event.
    if (design == lastPointer_) return;
    lastPointer_ = design;
    const TouchEvent event{design, 0};
    for (const auto& weak : std::vector(touchChain_)) {
        if (auto o = weak.lock()) o->OnTouchMove().Call(event);
    }
}

void UiRoot::PointerUp(glm::vec2 design) {
    lastPointer_ = design;
    const TouchEvent event{design, 0};
    // The chain is taken over before the handlers run, so a press started by one of them can fill
    // touchChain_ anew.
    const auto chain = std::move(touchChain_);
    touchChain_.clear();
    for (const auto& weak : chain) {
        if (auto o = weak.lock()) o->OnTouchEnd().Call(event);
    }
    // Locked after the touch-end handlers, so an object they destroyed or disposed gets no click.
    auto pressed = pressed_.lock();
    pressed_.reset();
    // A click is a press and a release on the same object, which must still be on screen and
    // not taken by an ancestor (a dragged list).
    if (!pressed || pressed->Disposed() || ObjectAt(design) != pressed.get()) return;
    for (const UiObject* o = pressed.get(); o != nullptr; o = o->Parent()) {
        if (o->CapturedPress()) return;
    }
    pressed->OnClick().Call();
}

void UiRoot::DispatchInput() {
    // Down, move, up in this order lets a press and release within one frame still make a click.
    // The move after a fresh press is dropped, as its position equals lastPointer_.
    if (input_.PointerDown()) PointerDown(ScreenToDesign(input_.PointerPosition()));
    if (input_.PointerHeld()) PointerMove(ScreenToDesign(input_.PointerPosition()));
    if (input_.PointerUp()) PointerUp(ScreenToDesign(input_.PointerPosition()));
}

// --- sound ---

void UiRoot::SetSoundVolume(float volume) {
    // Worked out from the old volumes, so the music restarts only when coming out of silence and
    // not on each change.
    const bool musicWasSilent = soundVolume_ * musicVolume_ <= 0;
    soundVolume_ = std::clamp(volume, 0.0f, 1.0f);
    audio_.Source(kBackgroundSource).SetVolume(BackgroundVolume());
    for (const char* name : {kDialogSource, kEffectSource, kClickSource}) {
        audio_.Source(name).SetVolume(soundVolume_ * effectVolume_);
    }
    // Silence stopped the loop; the loop the screen asked for comes back with the sound.
    if (musicWasSilent && background_) PlayBackground(background_);
}

void UiRoot::SetMusicVolume(float volume) {
    const bool musicWasSilent = soundVolume_ * musicVolume_ <= 0;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    audio_.Source(kBackgroundSource).SetVolume(BackgroundVolume());
    if (musicWasSilent && background_) PlayBackground(background_);
}

void UiRoot::SetEffectVolume(float volume) {
    effectVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (const char* name : {kDialogSource, kEffectSource, kClickSource}) {
        audio_.Source(name).SetVolume(soundVolume_ * effectVolume_);
    }
}

void UiRoot::PlayBackground(const std::shared_ptr<const engine::AudioClip>& clip) {
    // Remembered before the volume check, so music asked for while silent starts once the volume
    // is raised.
    background_ = clip;
    const float volume = BackgroundVolume();
    if (!clip || volume <= 0) return;
    auto& source = audio_.Source(kBackgroundSource);
    source.SetVolume(volume);
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
}

void UiRoot::StopBackground() {
    // Forgotten as well as stopped, or a later rise from silence would start it again.
    background_.reset();
    audio_.Source(kBackgroundSource).Stop();
}

void UiRoot::PauseBackground() { audio_.Source(kBackgroundSource).Pause(); }

void UiRoot::ResumeBackground() { audio_.Source(kBackgroundSource).Resume(); }

// Stops at 0, so a surplus release cannot cancel a later hold.
void UiRoot::ReleaseMusicDuck() { duckHolds_ = std::max(0, duckHolds_ - 1); }

void UiRoot::UpdateDuck() {
    // A playing dialog lowers the music without needing a hold.
    const bool ducked = duckHolds_ > 0 || audio_.Source(kDialogSource).IsPlaying();
    // Unscaled time keeps the fade independent of the game's time scale.
    if (!duck_.Advance(ducked, engine_.GetClock().UnscaledDeltaTime())) return;
    auto& background = audio_.Source(kBackgroundSource);
    // Never down to 0 through the duck: that would stop the loop rather than lower it.
    if (BackgroundVolume() > 0) background.SetVolume(BackgroundVolume());
}

void UiRoot::PlayDialog(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale) {
    PlayOneShot(kDialogSource, clip, volumeScale);
}
void UiRoot::PlayEffect(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale) {
    PlayOneShot(kEffectSource, clip, volumeScale);
}
void UiRoot::PlayClick(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale) {
    PlayOneShot(kClickSource, clip, volumeScale);
}

void UiRoot::PlayOneShot(const char* name, const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale) {
    // Sound 0.5, effects 0.8 and a scale of 0.5 give 0.2. At 0 or below nothing is played and the
    // source keeps its volume.
    const float volume = soundVolume_ * effectVolume_ * volumeScale;
    if (!clip || volume <= 0) return;
    auto& source = audio_.Source(name);
    source.SetVolume(volume);
    source.PlayOneShot(clip);
}

}  // namespace ui
