#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace ui {
class GraphHolder;
class UiComponent;
}  // namespace ui

namespace parkour {

/// Places an effect template ("Game/Fx/Pre/" + name) inside a UI component, through a graph
/// holder, and removes it after `time` seconds when time > 0 (AutoDestroy on the effect object).
/// The holder goes at UI position (x, y); z is the effect object's local depth.
class FXMgr {
public:
    explicit FXMgr(engine::AppContext& context);
    static FXMgr& Ins();

    /// Adds a new holder at child `index` of `parent` (at the end when negative).
    std::shared_ptr<ui::GraphHolder> CreateEffect(ui::UiComponent& parent, float x, float y, float z,
                                                  std::string_view name, float time, int index);
    /// The same, with the effect object scaled uniformly by `scale`.
    std::shared_ptr<ui::GraphHolder> CreateEffectWithScale(ui::UiComponent& parent, float x, float y, float z,
                                                           std::string_view name, float scale, float time,
                                                           int index);
    /// Shows the effect in an existing holder (not added anywhere).
    void CreateEffectWithGGraph(ui::GraphHolder& holder, float x, float y, float z, std::string_view name,
                                int scale, float time);

private:
    void Fill(ui::GraphHolder& holder, float x, float y, float z, std::string_view name, float scale, float time);

    engine::Engine& engine_;
};

}  // namespace parkour
