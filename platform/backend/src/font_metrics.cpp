/*
 * Installs a callback in ui::TextMetrics that measures text fields with real font faces. It wraps
 * the text to the given width and reports line count, widest line and line height, or falls back
 * to an estimate when no face can be had.
 */
#include "backend/font_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app_context.h"
#include "font_library.h"
#include "ui/text_metrics.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace backend {

void InstallFontMetrics(engine::AppContext& context) {
    auto fonts = std::make_shared<FontLibrary>(context.GetEngine().GetLog());
    auto& root = context.Single<ui::UiRoot>();
    // The callback shares ownership of the font library, but holds the root by reference, so the
    // root must outlive it.
    context.Single<ui::TextMetrics>().SetMeasure([fonts, &root](const ui::TextField& field, int size, float width) {
        size = std::max(1, size);
        TTF_Font* font = fonts->Get(field.Font().empty() ? root.DefaultFont() : field.Font(), size);
        if (font == nullptr) return ui::TextMetrics::Estimate(field, size, width);
        // Measured at one pixel per design unit, as the design lays texts out.
        ui::TextBlock block;
        block.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
        for (const auto& line : ui::WrapText(field.Text(), static_cast<int>(std::floor(width)), FontFit(font))) {
            int w = 0, h = 0;
            // A line that cannot be measured has width 0 but still adds to the height.
            if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) w = 0;
            ++block.lines;
            block.widest = std::max(block.widest, static_cast<float>(w));
        }
        return block;
    });
}

}  // namespace backend
