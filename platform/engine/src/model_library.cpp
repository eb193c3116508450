#include "engine/model_library.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "engine/app_context.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/worker_pool.h"

namespace engine {

/// One model read ahead: its file's bytes, taken on the caller's thread, made a model by one of
/// the worker pool's threads (or by Get, when none has begun it) and taken by Get once `done` is
/// ready. Shared with the job, so that
/// a library that goes first leaves the job nothing dangling.
struct ModelLibrary::Reading {
    std::vector<std::filesystem::path> roots;
    std::string bytes;
    ModelDetail detail = ModelDetail::Outline;
    std::promise<void> finished;
    std::shared_future<void> done = finished.get_future().share();
    /// Taken by whichever reads it: the worker, or Get when the worker has not begun it yet.
    std::atomic<bool> claimed{false};
    // Written by the one that claimed it before `finished` is set.
    std::shared_ptr<Model> model;
    std::vector<std::string> problems;

    void Read() noexcept {
        if (claimed.exchange(true, std::memory_order_acq_rel)) return;
        try {
            auto read = std::make_shared<Model>();
            std::string error;
            if (ReadModel(bytes, detail, *read, error, problems)) model = std::move(read);
        } catch (...) {
            model.reset();  // out of memory, say: Get reads it again and says what is wrong
        }
        bytes = std::string();
        finished.set_value();
    }
};

ModelLibrary::ModelLibrary(AppContext& context)
    : resources_(context.GetEngine().GetResources()), log_(context.GetEngine().GetLog()) {}

ModelLibrary::~ModelLibrary() = default;

std::shared_ptr<const Model> ModelLibrary::Get(std::string_view path) {
    if (auto found = models_.find(path); found != models_.end()) return found->second;
    if (auto read = TakeReading(path)) return read;
    std::shared_ptr<const Model> result;
    const std::string_view extensions[] = {kExtension};
    if (auto bytes = resources_.LoadBytes(path, extensions)) {  // logs a missing file itself
        auto model = std::make_shared<Model>();
        std::string error;
        std::vector<std::string> problems;
        if (ReadModel(*bytes, detail_, *model, error, problems)) {
            for (const auto& problem : problems) log_.Error("model " + std::string(path) + ": " + problem);
            result = std::move(model);
        } else {
            log_.Error("model " + std::string(path) + " is unreadable: " + error);
        }
    }
    models_.emplace(std::string(path), result);
    return result;
}

std::shared_ptr<const Model> ModelLibrary::TakeReading(std::string_view path) {
    const auto found = readings_.find(path);
    if (found == readings_.end()) return nullptr;
    const std::shared_ptr<Reading> reading = found->second;
    readings_.erase(found);
    reading->Read();  // here and now, unless a worker has begun it
    reading->done.wait();
    // What was read for another detail, or under roots changed since, is read again.
    if (!reading->model || reading->detail != detail_ || reading->roots != resources_.Roots()) {
        return nullptr;
    }
    for (const auto& problem : reading->problems) log_.Error("model " + std::string(path) + ": " + problem);
    models_.emplace(std::string(path), reading->model);
    return reading->model;
}

void ModelLibrary::ReadAhead(std::span<const std::string> paths) {
    const std::string_view extensions[] = {kExtension};
    for (const auto& path : paths) {
        if (path.empty() || Holds(path)) continue;
        auto file = resources_.Resolve(path, extensions);
        auto bytes = file ? Resources::ReadWhole(*file) : std::nullopt;
        if (!bytes) continue;
        auto reading = std::make_shared<Reading>();
        reading->roots = resources_.Roots();
        reading->bytes = std::move(*bytes);
        reading->detail = detail_;
        readings_.emplace(path, reading);
        WorkerPool::Shared().Post([reading] { reading->Read(); });
    }
}

bool ModelLibrary::Holds(std::string_view path) const {
    return models_.find(path) != models_.end() || readings_.find(path) != readings_.end();
}

void ModelLibrary::LetGoOfMesh(const Model& model, int mesh) {
    if (mesh < 0 || static_cast<std::size_t>(mesh) >= model.meshes.size()) return;
    if (!thinned_.contains(&model)) {
        const auto found = std::find_if(models_.begin(), models_.end(),
                                        [&](const auto& entry) { return entry.second.get() == &model; });
        if (found == models_.end()) return;  // not one of ours
        thinned_.emplace(&model, found->first);
    }
    // Made here as a model that may change (Get), shared as one that may not: only the library
    // changes it, and only what its callers have said they no longer read.
    for (auto& primitive : const_cast<Model&>(model).meshes[static_cast<std::size_t>(mesh)].primitives) {
        std::vector<ModelVertex>().swap(primitive.vertices);
        std::vector<std::uint32_t>().swap(primitive.indices);
    }
}

bool ModelLibrary::RestoreMeshes(const Model& model) {
    const auto thinned = thinned_.find(&model);
    if (thinned == thinned_.end()) return true;
    const std::string path = thinned->second;
    const std::string_view extensions[] = {kExtension};
    Model again;
    std::string error;
    std::vector<std::string> problems;
    auto bytes = resources_.LoadBytes(path, extensions);
    if (!bytes || !ReadModel(*bytes, ModelDetail::Full, again, error, problems)) {
        log_.Error("model " + path + ": its meshes cannot be read again" + (error.empty() ? "" : ": " + error));
        return false;
    }
    auto& meshes = const_cast<Model&>(model).meshes;
    // The same file: the same meshes, each primitive of the same bounds and material.
    const auto same = [&] {
        if (again.meshes.size() != meshes.size()) return false;
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const auto& was = meshes[m].primitives;
            const auto& is = again.meshes[m].primitives;
            if (!std::equal(was.begin(), was.end(), is.begin(), is.end(), [](const auto& a, const auto& b) {
                    return a.min == b.min && a.max == b.max && a.material == b.material && a.skinned == b.skinned;
                })) {
                return false;
            }
        }
        return true;
    };
    if (!same()) {
        log_.Error("model " + path + ": its file changed since it was read; its meshes are not read again");
        return false;
    }
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (std::size_t p = 0; p < meshes[m].primitives.size(); ++p) {
            auto& primitive = meshes[m].primitives[p];
            if (!primitive.vertices.empty()) continue;
            primitive.vertices = std::move(again.meshes[m].primitives[p].vertices);
            primitive.indices = std::move(again.meshes[m].primitives[p].indices);
        }
    }
    thinned_.erase(thinned);
    return true;
}

}  // namespace engine
