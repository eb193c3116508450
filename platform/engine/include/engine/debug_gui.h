#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A rectangle in screen pixels, origin at the top left.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct GuiStyle {
    int fontSize = 14;
    glm::vec4 textColor{1, 1, 1, 1};
};

/// Immediate-mode debug drawing: components draw through it in their debug-GUI hook, once per
/// frame, and what they draw lasts for that frame only.
class DebugGui {
public:
    virtual ~DebugGui() = default;
    virtual void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) = 0;
};

/// Keeps the labels of the last frame; the headless stand-in for a screen.
class RecordingDebugGui final : public DebugGui {
public:
    struct Entry {
        GuiRect rect;
        std::string text;
        GuiStyle style;
    };

    void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override {
        labels_.push_back({rect, std::string(text), style});
    }
    void Clear() { labels_.clear(); }
    const std::vector<Entry>& Labels() const { return labels_; }

private:
    std::vector<Entry> labels_;
};

}  // namespace engine
