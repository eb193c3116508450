#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model.h"

namespace engine {

class AppContext;
class Log;
class Resources;

/// Models by resource path ("Game/Models/runner_1", a `.glb` file), read once and shared by every
/// object that shows them. A single of the application context. Without a window only the
/// outline is kept (tree, bounds, clip lengths); the renderer asks for everything.
class ModelLibrary {
public:
    explicit ModelLibrary(AppContext& context);

    static constexpr std::string_view kExtension = ".glb";

    /// Applies to models read after the call.
    void SetDetail(ModelDetail detail) { detail_ = detail; }
    ModelDetail Detail() const { return detail_; }

    /// The model at `path`, or nullptr when it is missing or unreadable (one log line naming the
    /// file and what is wrong, the first time). A part of it that is wrong is logged, one line
    /// each, and left out.
    std::shared_ptr<const Model> Get(std::string_view path);

private:
    Resources& resources_;
    Log& log_;
    ModelDetail detail_ = ModelDetail::Outline;
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> models_;
};

}  // namespace engine
