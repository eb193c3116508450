#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace ui {
class Image;
class TextField;
class UiComponent;
class UiObject;
}  // namespace ui

namespace parkour {

/// The reward effect of every coin payment: a burst of coins where it was claimed, coins that
/// fly in a curve into the coin counter (each arrival makes it pop), and "+N" by the counter
/// counting up to the reward. Drawn above everything, never taking the pointer; the counter's
/// own text shows the new total at once. A single of the application context.
class CoinFlight {
  public:
    static constexpr float kFlightSeconds = 0.55f;
    static constexpr float kStagger = 0.06f;
    static constexpr float kBurstSeconds = 0.4f;
    static constexpr float kCountSeconds = 0.8f;
    static constexpr int kMaxCoins = 10;

    explicit CoinFlight(engine::AppContext& context);
    ~CoinFlight();
    CoinFlight(const CoinFlight&) = delete;
    CoinFlight& operator=(const CoinFlight&) = delete;

    /// `amount` coins paid, seen from design point `from` into `counter` (design units).
    void Play(glm::vec2 from, ui::UiObject& counter, int amount);
    /// An unlock's celebration at design point `at`: a glow swelling and sparkles bursting out,
    /// and `pedestal` (may be null) popping.
    void Celebrate(glm::vec2 at, ui::UiObject* pedestal);
    /// Pieces still on screen.
    std::size_t Pieces() const { return pieces_.size(); }

  private:
    enum class Motion { Burst, Flight, Count, Glow };
    struct Piece {
        std::shared_ptr<ui::UiObject> object;
        Motion motion = Motion::Flight;
        glm::vec2 from{0}, bend{0}, to{0};
        double start = 0;
        float seconds = 0;
        int amount = 0;
        std::weak_ptr<ui::UiObject> counter;
    };
    void Step();
    std::shared_ptr<ui::Image> Picture(const char* path, float size);
    void Raise();
    static void Pop(ui::UiObject& object);

    engine::AppContext& context_;
    engine::Engine& engine_;
    int hook_ = 0;
    std::shared_ptr<ui::UiComponent> layer_;
    std::vector<Piece> pieces_;
};

}  // namespace parkour
