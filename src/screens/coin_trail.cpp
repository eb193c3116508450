/*
 * Shows coins taken in a run as small pictures flying to the coin counter. A hook in the Ui phase
 * runs Update, which compares the run's coin count with the last one seen, calls Launch once for
 * each coin gained, and then moves the pieces in flight. The pieces are a fixed pool in which a
 * start below 0 marks a free one. Positions are in the view's units, so root positions have the
 * view's origin subtracted. The view and the counter are held without ownership and must outlive
 * this object.
 */
#include "screens/coin_trail.h"

#include <algorithm>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace parkour {

namespace {
constexpr const char* kCoinPicture = "Game/UI/Main/coin";
// Above the runner's feet, where a coin is taken.
constexpr glm::vec3 kPickUpHeight{0.0f, 0.3f, 0.0f};
// How far the arc bows upwards at its middle, design units.
constexpr float kArcHeight = 120;
}  // namespace

CoinTrail::CoinTrail(engine::AppContext& context, ui::UiComponent& view, ui::UiObject* counter)
    : context_(context), engine_(context.GetEngine()), view_(view), counter_(counter) {
    for (auto& piece : pieces_) {
        piece.image = std::make_shared<ui::Image>();
        piece.image->SetUrl(kCoinPicture);
        piece.image->SetSize({kCoinSize, kCoinSize});
        piece.image->SetPivot({0.5f, 0.5f});
        piece.image->SetTouchable(false);
        piece.image->SetVisible(false);
        view_.AddChild(piece.image);
    }
    // Begins from the current count, so coins taken before this object existed do not all fly at
    // once.
    if (auto gameMgr = GameData::Instance().GetGameMgr()) counted_ = gameMgr->glod;
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Update(); });
}

CoinTrail::~CoinTrail() {
    engine_.RemoveFrameHook(hook_);
    for (auto& piece : pieces_) piece.image->RemoveFromParent();
}

std::size_t CoinTrail::Flying() const {
    return static_cast<std::size_t>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.start >= 0; }));
}

glm::vec2 CoinTrail::RunnerOnScreen() const {
    const auto role = GameData::Instance().GetRole();
    const engine::Camera* camera = engine::Camera::Main();
    if (!role || camera == nullptr) return view_.Size() * 0.5f;
    const glm::vec3 at = camera->ToScreen(role->GetTransform().Position() + kPickUpHeight);
    // A point behind the camera has no usable screen position, so the coin starts from the middle
    // of the view.
    if (at.z <= 0) return view_.Size() * 0.5f;
    return context_.Single<ui::UiRoot>().ScreenToDesign(glm::vec2(at)) - view_.LocalToRoot({0, 0});
}

void CoinTrail::Launch(double now) {
    auto free = std::find_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.start < 0; });
    if (free == pieces_.end() || counter_ == nullptr) return;
    free->from = RunnerOnScreen();
    free->to = counter_->CenterInRoot() - view_.LocalToRoot({0, 0});
    free->start = now;
    // On top of everything else in the view.
    free->image->RemoveFromParent();
    view_.AddChild(free->image);
}

void CoinTrail::Update() {
    const double now = engine_.GetClock().Time();
    if (auto gameMgr = GameData::Instance().GetGameMgr()) {
        // A new run starts from 0: only rises are coins taken.
        for (int i = counted_; i < gameMgr->glod; ++i) Launch(now);
        // Follows falls as well: going from 30 to 0 launches nothing, and the next coin is then
        // seen as a rise from 0 to 1.
        counted_ = gameMgr->glod;
    }
    for (auto& piece : pieces_) {
        if (piece.start < 0) continue;
        const float t = std::clamp(static_cast<float>(now - piece.start) / kFlightSeconds, 0.0f, 1.0f);
        if (t >= 1) {
            // Gives the piece back to the pool for Launch to reuse.
            piece.start = -1;
            piece.image->SetVisible(false);
            continue;
        }
        // Eases in towards the counter along an arc, shrinking a little on the way.
        const float eased = t * t * (3 - 2 * t);
        const glm::vec2 along = piece.from + (piece.to - piece.from) * eased;
        // The term 4t(1 - t) is 0 at both ends and 1 halfway, so the coin is lifted by the full
        // 120 units at t = 0.5 and still lands on the counter.
        piece.image->SetPosition(along - glm::vec2(0, kArcHeight * 4 * t * (1 - t)));
        piece.image->SetScale(glm::vec2(1.0f - 0.35f * t));
        // Shown only after it has been placed, so a reused picture does not flash where its last
        // flight ended.
        piece.image->SetVisible(true);
    }
}

}  // namespace parkour
