#pragma once

namespace engine {
class AppContext;
}

namespace backend {

/// Makes the context's ui::TextMetrics measure texts with the fonts the window draws them in
/// (fontconfig and SDL2_ttf, no window needed), so that a headless run judges cut texts as the
/// screen shows them. Without the fonts the estimate stays.
void InstallFontMetrics(engine::AppContext& context);

}  // namespace backend
