// Binary glTF model files, read in full and as an outline, then posed by every clip.
#include <string_view>

#include "engine/model.h"
#include "engine/model_pose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto detail : {engine::ModelDetail::Outline, engine::ModelDetail::Full}) {
        engine::Model model;
        std::string error;
        std::vector<std::string> problems;
        if (!engine::ReadModel(bytes, detail, model, error, problems)) continue;
        std::vector<engine::NodePose> pose;
        for (const auto& clip : model.clips) {
            engine::RestPose(model, pose);
            engine::SampleClip(clip, clip.duration * 0.5f, pose);
        }
    }
    return 0;
}
