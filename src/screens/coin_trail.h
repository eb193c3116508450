#pragma once

#include <array>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace ui {
class Image;
class UiComponent;
class UiObject;
}  // namespace ui

namespace parkour {

/// Each coin taken in a run flies from the runner into the coin counter: a small coin that
/// leaves the runner's place on screen in an arc, shrinking a little, and reaches the counter
/// after kFlightSeconds. Its pictures are made once and reused, so coins allocate nothing; when
/// all are in flight a coin goes uncounted here (the counter still counts it).
class CoinTrail {
  public:
    static constexpr float kFlightSeconds = 0.45f;
    static constexpr std::size_t kCoins = 8;
    static constexpr float kCoinSize = 34;

    /// Coins fly into `counter`, drawn above the rest of `view`.
    CoinTrail(engine::AppContext& context, ui::UiComponent& view, ui::UiObject* counter);
    ~CoinTrail();
    CoinTrail(const CoinTrail&) = delete;
    CoinTrail& operator=(const CoinTrail&) = delete;

    /// Coins on their way now.
    std::size_t Flying() const;

  private:
    struct Piece {
        std::shared_ptr<ui::Image> image;
        glm::vec2 from{0}, to{0};
        double start = -1;  // game time; below 0: free
    };
    void Update();
    void Launch(double now);
    /// Where the runner shows on screen, in the view's units.
    glm::vec2 RunnerOnScreen() const;

    engine::AppContext& context_;
    engine::Engine& engine_;
    ui::UiComponent& view_;
    ui::UiObject* counter_;
    int hook_ = 0;
    int counted_ = 0;  // the run's coins as last seen
    std::array<Piece, kCoins> pieces_{};
};

}  // namespace parkour
