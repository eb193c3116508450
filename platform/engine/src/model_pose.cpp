/*
 * Turns animation clips into local transforms, one per model node. RestPose sizes and fills the
 * pose first; SampleClip then overwrites just the parts its channels animate, so whatever it does
 * not touch keeps the value from before. BlendPose mixes two transforms of a node.
 */
#include "engine/model_pose.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

glm::vec4 SampleChannel(const ModelChannel& channel, float time) {
    const auto& times = channel.times;
    // Needs at least one key time. Times outside the keys hold the first or last value.
    if (time <= times.front() || times.size() == 1) return channel.values.front();
    if (time >= times.back()) return channel.values.back();
    // Finds the first key after time. With keys at 0, 1 and 3 and time 1.5, next is 2, prev is 1
    // and t is 0.5 / 2 = 0.25. The returns above keep next from being 0 or past the end.
    const std::size_t next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t prev = next - 1;
    if (channel.interpolation == Interpolation::Step) return channel.values[prev];
    const float span = times[next] - times[prev];
    const float t = span > 0 ? (time - times[prev]) / span : 0.0f;
    const glm::vec4 a = channel.values[prev], b = channel.values[next];
    if (channel.path != ChannelPath::Rotation) return glm::mix(a, b, t);
    // Values are stored x, y, z, w, while the glm::quat constructor takes w first.
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), t);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

glm::mat4 NodePose::Matrix() const {
    // Applies scale first, then rotation, then translation.
    return glm::translate(glm::mat4(1), translation) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

void RestPose(const Model& model, std::vector<NodePose>& pose) {
    pose.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    }
}

void SampleClip(const ModelClip& clip, float time, std::vector<NodePose>& pose) {
    for (const auto& channel : clip.channels) {
        if (channel.node < 0 || static_cast<std::size_t>(channel.node) >= pose.size() || channel.values.empty()) continue;
        const glm::vec4 v = SampleChannel(channel, time);
        NodePose& node = pose[static_cast<std::size_t>(channel.node)];
        switch (channel.path) {
            case ChannelPath::Translation:
                node.translation = glm::vec3(v);
                break;
            case ChannelPath::Rotation:
                node.rotation = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
                break;
            case ChannelPath::Scale:
                node.scale = glm::vec3(v);
                break;
        }
    }
}

NodePose BlendPose(const NodePose& from, const NodePose& to, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    return {glm::mix(from.translation, to.translation, w), glm::slerp(from.rotation, to.rotation, w),
            glm::mix(from.scale, to.scale, w)};
}

}  // namespace engine
