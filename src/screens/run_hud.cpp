#include "screens/run_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/game_data.h"
#include "data/texts.h"
#include "engine/engine.h"
#include "frame/presentation_prefs.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"

namespace parkour {

namespace {

constexpr const char* kSlotNames[4] = {"invincible", "magnet", "accelerate", "spring"};
constexpr float kSlotStep = 104;      // design units between icons, left to right
constexpr float kBlinkPeriod = 0.25f;  // seconds of one blink, on and off
constexpr float kRollDrop = 16;       // design units a new number rolls in from
constexpr long kDistanceRollStep = 100;

// The colour-safe pictures: the same shapes in the safe palette, edged in dark.
std::string RingUrl(int step, bool safe) {
    std::string url = safe ? "Game/UI/Parkour/ring_safe_" : "Game/UI/Parkour/ring_";
    if (step < 10) url += "0";
    url += std::to_string(step);
    return url;
}

}  // namespace

void PowerTimer::Track(float seconds, double now) {
    if (seconds > value_) full_ = seconds;
    if (seconds != value_) tickedAt_ = now;
    value_ = seconds;
}

float PowerTimer::Remaining(double now) const {
    if (value_ <= 0) return 0;
    const float since = static_cast<float>(now - tickedAt_);
    return std::clamp(value_ - since, wholeSeconds_ ? std::max(0.0f, value_ - 1) : 0.0f, value_);
}

std::optional<int> NearTaskTarget(const std::vector<GameTaskConfig>& tasks, int best, int run, int reach) {
    std::optional<int> next;
    const int passed = std::max(best, run);
    for (const auto& task : tasks) {
        if (task.target > passed && (!next || task.target < *next)) next = task.target;
    }
    if (next && *next - run <= reach) return next;
    return std::nullopt;
}

RunHud::RunHud(engine::Engine& engine, ui::UiComponent& view, ui::TextField* coins, ui::TextField* distance)
    : engine_(engine) {
    slots_[3].timer = PowerTimer(false);
    if (auto* powers = view.GetChildAs<ui::UiComponent>("powers")) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            slots_[i].root = powers->GetChildAs<ui::UiComponent>(kSlotNames[i]);
            if (!slots_[i].root) continue;
            slots_[i].icon = slots_[i].root->GetChildAs<ui::Image>("icon");
            slots_[i].ring = slots_[i].root->GetChildAs<ui::Loader>("ring");
        }
    }
    goal_ = view.GetChildAs<ui::UiComponent>("goal");
    goalText_ = goal_ ? goal_->GetChildAs<ui::TextField>("text") : nullptr;
    rolls_[1].step = kDistanceRollStep;
    for (auto [roll, field] : {std::pair{&rolls_[0], coins}, std::pair{&rolls_[1], distance}}) {
        roll->field = field;
        if (field == nullptr) continue;
        roll->shown = std::atol(field->Text().c_str()) / roll->step;
        roll->restY = field->Position().y;
        field->SetPivot({0.5f, 0.5f});
    }
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Update(); });
}

RunHud::~RunHud() { engine_.RemoveFrameHook(hook_); }

void RunHud::Update() {
    // The power-ups' rings follow the run's clock, which their counters count down on; the
    // counters' rolls are the UI's and keep its pace.
    UpdatePowers(engine_.GetClock().Time());
    UpdateGoal();
    const double now = engine_.GetClock().UnscaledTime();
    for (auto& roll : rolls_) UpdateRoll(roll, now);
}

void RunHud::UpdatePowers(double now) {
    const auto role = GameData::Instance().GetRole();
    const float counters[4] = {
        role ? static_cast<float>(role->isInvincible) : 0,
        role ? static_cast<float>(role->canMagnet) : 0,
        role ? static_cast<float>(role->isAccelerate) : 0,
        // The spring has no counter: its one jump is its time.
        role && role->isBigJump ? static_cast<float>(Role::BIG_JUMP_SECONDS) : 0,
    };
    float x = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (i == 3) {
            // Counted down here, from the jump's start.
            const bool on = counters[3] > 0;
            if (on && !slot.timer.Active()) slot.timer.Track(counters[3], now);
            if (!on) slot.timer.Track(0, now);
        } else {
            slot.timer.Track(counters[i], now);
        }
        if (slot.root == nullptr) continue;
        const bool active = slot.timer.Active() && slot.timer.Remaining(now) > 0;
        slot.root->SetVisible(active);
        if (!active) continue;
        slot.root->SetPosition({x, 0});
        x += kSlotStep;
        const float left = slot.timer.Remaining(now);
        const float share = slot.timer.Full() > 0 ? left / slot.timer.Full() : 0;
        const bool safe = ColourSafe();
        if (slot.ring) slot.ring->SetUrl(RingUrl(static_cast<int>(std::lround(share * kRingSteps)), safe));
        if (slot.icon) slot.icon->SetUrl(std::string("Game/UI/Parkour/power_") + kSlotNames[i] + (safe ? "_safe" : ""));
        // No blinking for a player who asked for less motion: the ring tells the time left too.
        const bool blinkOff = left <= kBlinkSeconds && !ReducedMotion() &&
                              std::fmod(now, static_cast<double>(kBlinkPeriod)) >= kBlinkPeriod / 2;
        slot.root->SetAlpha(blinkOff ? 0.35f : 1.0f);
    }
}

void RunHud::UpdateGoal() {
    if (goal_ == nullptr || goalText_ == nullptr) return;
    const auto mgr = GameData::Instance().GetGameMgr();
    const auto* tasks = JsonConfig::GameTaskConfigs();
    std::optional<int> target;
    int run = 0;
    if (mgr && mgr->isStart && tasks != nullptr) {
        run = static_cast<int>(mgr->dis);
        target = NearTaskTarget(*tasks, GameData::Instance().Save().maxDistance, run);
    }
    goal_->SetVisible(target.has_value());
    if (!target) return;
    // Built only when a number changes: the goal shows for a hundred metres of frames.
    if (goalShown_ == std::pair(*target - run, *target)) return;
    goalShown_ = {*target - run, *target};
    goalText_->SetText(Local("run.goal", {{"left", std::to_string(*target - run)}, {"target", std::to_string(*target)}}));
}

void RunHud::UpdateRoll(Roll& roll, double now) {
    if (roll.field == nullptr) return;
    const long value = std::atol(roll.field->Text().c_str()) / roll.step;
    if (value != roll.shown) {
        roll.shown = value;
        roll.changedAt = now;
    }
    // A new number drops in from above and settles with a small pop.
    const float t = roll.changedAt < 0 ? 1.0f : std::min(1.0f, static_cast<float>(now - roll.changedAt) / kRollSeconds);
    const float rest = 1 - t;
    roll.field->SetPosition({roll.field->Position().x, roll.restY - kRollDrop * rest * rest});
    roll.field->SetScale(glm::vec2(1 + 0.18f * rest));
}

}  // namespace parkour
