/*
 * Plays short coin and unlock effects as a list of timed pieces. Play and Celebrate only append to
 * pieces_; Step, run from a frame hook in the Ui phase, works out each piece's place, scale and
 * fade from its start time and erases it when its time is up. The pictures hang on one layer that
 * Raise puts on top of the root and Step takes off once the list is empty. Start times and Step
 * must read the same unscaled clock, or pieces would begin or end at the wrong moment.
 */
#include "screens/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "data/game_sounds.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "ui/tweens.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace parkour {

namespace {

constexpr const char* kCoinPicture = "Game/UI/Main/coin";
constexpr float kCoinSize = 44;
constexpr float kBurstReach = 120;
constexpr float kPop = 1.2f;
constexpr const char* kSparklePicture = "Game/UI/Common/sparkle";
constexpr const char* kGlowPicture = "Game/UI/Common/glow";
constexpr float kGlowSeconds = 0.7f;
// Per wave: Celebrate sends out two waves, so one unlock adds 24 sparkles and a glow.
constexpr int kSparkles = 12;

float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

CoinFlight::CoinFlight(engine::AppContext& context) : context_(context), engine_(context.GetEngine()) {
    layer_ = std::make_shared<ui::UiComponent>();
    layer_->SetName("coinFlight");
    layer_->SetSize(ui::UiRoot::kDesignSize);
    layer_->SetTouchable(false);
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Step(); });
}

// The hook captures this, so it has to go before the members that Step uses.
CoinFlight::~CoinFlight() {
    engine_.RemoveFrameHook(hook_);
    layer_->RemoveFromParent();
}

std::shared_ptr<ui::Image> CoinFlight::Picture(const char* path, float size) {
    auto coin = std::make_shared<ui::Image>();
    coin->SetUrl(path);
    coin->SetSize({size, size});
    coin->SetPivot({0.5f, 0.5f});
    coin->SetTouchable(false);
    // Hidden until Step reaches the piece's start time; a staggered coin would otherwise show
    // before it has been given a place.
    coin->SetVisible(false);
    layer_->AddChild(coin);
    return coin;
}

void CoinFlight::Raise() {
    // Always the topmost layer: above the pop-up that paid.
    layer_->RemoveFromParent();
    context_.Single<ui::UiRoot>().Root().AddChild(layer_);
}

// Coins land 0.06 s apart while a pop lasts 0.15 s, so pops on one counter overlap. Dropping the
// running tweens first keeps two of them from writing the scale at once. The object ends at scale
// 1 with a centred pivot, whatever it had before.
void CoinFlight::Pop(ui::UiObject& object) {
    auto& tweens = engine::AppContext::Current().Single<ui::Tweens>();
    tweens.KillAll(object);
    object.SetPivot({0.5f, 0.5f});
    object.SetScale(glm::vec2(kPop));
    tweens.TweenScale(object, {1, 1}, 0.15f).SetEase(ui::Ease::QuadOut);
}

void CoinFlight::Celebrate(glm::vec2 at, ui::UiObject* pedestal) {
    Raise();
    const double now = engine_.GetClock().UnscaledTime();
    pieces_.push_back(Piece{.object = Picture(kGlowPicture, 260), .motion = Motion::Glow, .from = at, .bend = at,
                            .to = at, .start = now, .seconds = kGlowSeconds, .amount = 0, .counter = {}});
    for (int wave = 0; wave < 2; ++wave) {
        for (int i = 0; i < kSparkles; ++i) {
            // The second wave is turned by half a step, 15 degrees with 12 sparkles, so its
            // sparkles go out through the gaps of the first.
            const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(wave)) / kSparkles;
            const float reach = wave == 0 ? 230.0f : 150.0f;
            const glm::vec2 out{std::cos(angle) * reach, std::sin(angle) * reach * 0.8f};
            // The second wave starts 0.12 s late, so the celebration's last piece ends 0.82 s
            // after the call.
            pieces_.push_back(Piece{.object = Picture(kSparklePicture, wave == 0 ? 40.0f : 28.0f), .motion = Motion::Burst,
                                    .from = at, .bend = at, .to = at + out, .start = now + 0.12 * wave,
                                    .seconds = kGlowSeconds, .amount = 0, .counter = {}});
        }
    }
    if (pedestal != nullptr) Pop(*pedestal);
}

void CoinFlight::Play(glm::vec2 from, ui::UiObject& counter, int amount) {
    if (amount <= 0) return;
    Raise();
    GameSounds::PlayDialog(GameSounds::kCoinFly);
    const double now = engine_.GetClock().UnscaledTime();
    // Read once at the start: a counter that moves during the flight is not followed.
    const glm::vec2 to = counter.CenterInRoot();
    // One coin more for each full 50, between 3 and kMaxCoins: 49 gives 3, 100 gives 5, and 350 or
    // more gives 10.
    const int coins = std::clamp(amount / 50 + 3, 3, kMaxCoins);
    for (int i = 0; i < coins; ++i) {
        // Spread around the start, then a curve that leaves sideways and comes in from above.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(coins);
        // A flat ring, 60 by 40 units. The burst coins run out to twice that, 120 by 80, while the
        // flying coins start on the ring itself.
        const glm::vec2 spread{std::cos(angle) * 60, std::sin(angle) * 40};
        pieces_.push_back(Piece{.object = Picture(kCoinPicture, kCoinSize * 0.6f), .motion = Motion::Burst, .from = from, .bend = from,
                                .to = from + spread * (kBurstReach / 60), .start = now, .seconds = kBurstSeconds, .amount = 0, .counter = {}});
        // With ten coins the last leaves at 0.54 s and lands at 1.09 s. The counter's screen may
        // close before that, so the piece holds it weakly and the pop is skipped if it is gone.
        pieces_.push_back(Piece{.object = Picture(kCoinPicture, kCoinSize), .motion = Motion::Flight, .from = from + spread,
                                .bend = from + spread * 2.5f + glm::vec2(0, -200), .to = to, .start = now + kStagger * i,
                                .seconds = kFlightSeconds, .amount = 0, .counter = counter.weak_from_this()});
    }
    auto plus = std::make_shared<ui::TextField>();
    plus->SetFontSize(36);
    plus->SetFont("Comfortaa:style=Bold");
    plus->SetTextColor({1.0f, 0.86f, 0.3f, 1});
    plus->SetSize({200, 48});
    plus->SetTouchable(false);
    layer_->AddChild(plus);
    pieces_.push_back(Piece{.object = plus, .motion = Motion::Count, .from = to + glm::vec2(100, -8), .bend = to,
                            .to = to + glm::vec2(100, -30), .start = now, .seconds = kCountSeconds, .amount = amount, .counter = {}});
}

void CoinFlight::Step() {
    const double now = engine_.GetClock().UnscaledTime();
    // The iterator moves on only past pieces that stay; erase already returns the one after a
    // finished piece.
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        Piece& piece = *it;
        // The clamp holds a piece that has not started at t = 0 and lets a late frame land exactly
        // on the end position.
        const float t = std::clamp(static_cast<float>(now - piece.start) / piece.seconds, 0.0f, 1.0f);
        ui::UiObject& object = *piece.object;
        object.SetVisible(now >= piece.start);
        const float s = Smooth(t);
        glm::vec2 at{0};
        switch (piece.motion) {
            case Motion::Burst:
                // Fast at first, then slowing: at half the time the piece is already three
                // quarters of the way out.
                at = piece.from + (piece.to - piece.from) * (1 - (1 - t) * (1 - t));
                object.SetAlpha(1 - t);
                break;
            case Motion::Flight: {
                const float u = 1 - s;
                // A quadratic curve whose weights add up to 1. Halfway it is a quarter from, half
                // bend and a quarter to, so the coin is pulled towards bend without touching it.
                at = piece.from * (u * u) + piece.bend * (2 * u * s) + piece.to * (s * s);
                object.SetScale(glm::vec2(1 - 0.35f * s));
                break;
            }
            case Motion::Glow:
                at = piece.from;
                object.SetScale(glm::vec2(0.3f + 1.9f * s));
                object.SetAlpha(1 - t * t);
                break;
            case Motion::Count: {
                // "+N" counting up from nothing while it rises, then fading.
                auto& text = static_cast<ui::TextField&>(object);
                // The factor 1.4 brings the full amount up at about 0.57 s of the 0.8 s, leaving
                // time to read it before it is gone.
                const int shown = static_cast<int>(std::lround(piece.amount * std::min(1.0f, t * 1.4f)));
                std::string label = "+";
                label.append(std::to_string(shown));
                text.SetText(std::move(label));
                at = piece.from + (piece.to - piece.from) * s;
                // Both branches meet at 1 when t is 0.75, so the fade starts without a jump.
                object.SetAlpha(t < 0.75f ? 1 : (1 - t) * 4);
                break;
            }
        }
        // Pictures are centred on the point. The label is centred only in height and keeps its
        // left edge there, so its start stays put beside the counter as digits are added.
        object.SetPosition(at - object.Size() * (piece.motion == Motion::Count ? glm::vec2(0, 0.5f) : glm::vec2(0.5f)));
        if (t < 1) {
            ++it;
            continue;
        }
        if (piece.motion == Motion::Flight) {
            // The counter pops at each arrival.
            if (auto counter = piece.counter.lock()) Pop(*counter);
        }
        object.RemoveFromParent();
        it = pieces_.erase(it);
    }
    // An idle layer does not stay on the root; the next effect's Raise adds it again.
    if (pieces_.empty()) layer_->RemoveFromParent();
}

}  // namespace parkour
