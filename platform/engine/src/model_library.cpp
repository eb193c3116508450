#include "engine/model_library.h"

#include "engine/app_context.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

ModelLibrary::ModelLibrary(AppContext& context)
    : resources_(context.GetEngine().GetResources()), log_(context.GetEngine().GetLog()) {}

std::shared_ptr<const Model> ModelLibrary::Get(std::string_view path) {
    if (auto found = models_.find(path); found != models_.end()) return found->second;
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

}  // namespace engine
