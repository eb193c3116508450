// The street along the road: what each segment shows beside its lanes.
#include <gtest/gtest.h>

#include "engine/model_instance.h"
#include "engine/scene_object.h"
#include "run_fixture.h"

namespace {

using run_testing::RunTest;

class StreetTest : public RunTest {};

void Models(const engine::SceneObject& object, std::vector<const engine::ModelMeshRenderer*>& out) {
    object.ForEachComponent<engine::ModelMeshRenderer>([&](const engine::ModelMeshRenderer& r) { out.push_back(&r); });
    for (const auto& child : object.Children()) Models(*child, out);
}

TEST_F(StreetTest, EverySegmentShowsTheRoad) {
    auto manager = Manager();
    ASSERT_EQ(manager->roads.size(), 4u);
    for (const auto& road : manager->roads) {
        std::vector<const engine::ModelMeshRenderer*> models;
        Models(road->Object(), models);
        EXPECT_FALSE(models.empty()) << road->Object().Name();
    }
}

}  // namespace
