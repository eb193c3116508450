/*
 * Queues debug labels, copying each text so the caller's view may expire.
 */
#include "backend/renderer.h"

namespace backend {

void ScreenDebugGui::Label(const engine::GuiRect& rect, std::string_view text, const engine::GuiStyle& style) {
    labels_.push_back({rect, std::string(text), style});
}

}  // namespace backend
