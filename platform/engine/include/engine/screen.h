#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// The size of the drawing surface in pixels; screen points have their origin at the top left
/// and y pointing down. Headless runs keep the portrait default; the window sets its real size.
/// One per application context: AppContext::Current().Single<Screen>().
class Screen {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

    int Width() const { return width_; }
    int Height() const { return height_; }
    glm::vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    /// Refuses (returns false, keeps the old size) a width or height below 1: a minimised
    /// window reports 0, and a zero size would divide by zero in every projection.
    bool SetSize(int width, int height) {
        if (width < 1 || height < 1) return false;
        width_ = width;
        height_ = height;
        return true;
    }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace engine
