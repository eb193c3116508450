#pragma once

#include <memory>

#include "ui/ui_object.h"

namespace engine {
class SceneObject;
}

namespace ui {

/// Shows a scene object (a 3D model or effect) inside the UI. Disposing the wrapper destroys
/// the scene object it shows; pointing it at another object leaves the earlier one alone.
class ObjectWrapper {
public:
    ObjectWrapper() = default;
    explicit ObjectWrapper(std::shared_ptr<engine::SceneObject> target) : target_(std::move(target)) {}

    engine::SceneObject* Target() const { return target_.get(); }
    void SetTarget(std::shared_ptr<engine::SceneObject> target) { target_ = std::move(target); }
    bool Disposed() const { return disposed_; }
    void Dispose();

private:
    std::shared_ptr<engine::SceneObject> target_;
    bool disposed_ = false;
};

/// The place in the UI where a wrapper's object is drawn; disposing the holder disposes it.
class GraphHolder : public UiObject {
public:
    std::string_view Kind() const override { return "graph"; }
    const std::shared_ptr<ObjectWrapper>& Wrapper() const { return wrapper_; }
    void SetWrapper(std::shared_ptr<ObjectWrapper> wrapper) { wrapper_ = std::move(wrapper); }
    void Dispose() override;

private:
    std::shared_ptr<ObjectWrapper> wrapper_;
};

}  // namespace ui
