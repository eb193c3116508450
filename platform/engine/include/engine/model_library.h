#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    ~ModelLibrary();

    static constexpr std::string_view kExtension = ".glb";

    /// Applies to models read after the call.
    void SetDetail(ModelDetail detail) { detail_ = detail; }
    ModelDetail Detail() const { return detail_; }

    /// The model at `path`, or nullptr when it is missing or unreadable (one log line naming the
    /// file and what is wrong, the first time). A part of it that is wrong is logged, one line
    /// each, and left out. A model being read ahead is waited for.
    std::shared_ptr<const Model> Get(std::string_view path);

    /// Takes the files of the models at `paths` and starts making models of them on the worker
    /// pool's threads (WorkerPool), in order, so that a later Get finds them made, or waits only for the rest of the work,
    /// instead of doing it all on the caller's thread. Paths read or under way already and files
    /// that cannot be found or read are passed over; whatever goes wrong is left to Get, which
    /// reads and logs as it always does.
    void ReadAhead(std::span<const std::string> paths);

    /// Whether the model at `path` has been read, or is being read ahead.
    bool Holds(std::string_view path) const;

    /// Lets go of the vertices and indices of `mesh` of `model`, a model of this library: the
    /// renderer that calls it has them in buffers of its own and never reads them again. The
    /// tree, bounds and everything else stay.
    void LetGoOfMesh(const Model& model, int mesh);
    /// Reads the vertices and indices that were let go of `model` again from its file, for
    /// another renderer; false (logged) when the file no longer gives them.
    bool RestoreMeshes(const Model& model);

private:
    struct Reading;
    std::shared_ptr<const Model> TakeReading(std::string_view path);

    Resources& resources_;
    Log& log_;
    ModelDetail detail_ = ModelDetail::Outline;
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> models_;
    std::map<std::string, std::shared_ptr<Reading>, std::less<>> readings_;
    std::map<const Model*, std::string> thinned_;  // models with meshes let go, and their paths
};

}  // namespace engine
