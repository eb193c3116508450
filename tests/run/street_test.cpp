// The street along the road: what each segment shows beside its lanes, and how it changes as
// the ring of segments scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/scene_object.h"
#include "run/street.h"
#include "run_fixture.h"

namespace {

using parkour::GameMgr;
using parkour::Street;
using run_testing::RunTest;

// Checks the buildings and props that a Street component puts beside each road segment. Manager()
// builds the ring of four segments, and each segment's object carries its own Street, whose choice
// of buildings is read through Looks and whose drawn parts are the children of "street-lots". The
// tests move segments by running the game or by setting their positions, then run frames so that
// the streets can react. They cover repeated neighbours, use of the shared random generator,
// clearance from the lanes and hiding what the camera has passed.
class StreetTest : public RunTest {
protected:
    static std::shared_ptr<Street> StreetOf(const parkour::Road& road) { return road.Object().GetComponent<Street>(); }

    /// Every building of one side along the whole ring, nearest the camera first.
    static std::vector<int> SideAlongTheRing(const GameMgr& manager, int side) {
        // Sorts a copy, because the tests index manager.roads by segment and the order of the
        // manager's own list must not change.
        auto roads = manager.roads;
        // A larger x is nearer the camera, since segments travel towards +x and a recycle moves
        // them back by four segment lengths.
        std::sort(roads.begin(), roads.end(), [](const auto& a, const auto& b) {
            return a->GetTransform().LocalPosition().x > b->GetTransform().LocalPosition().x;
        });
        std::vector<int> looks;
        for (const auto& road : roads) {
            // Joining the lists in ring order puts the last building of one segment next to the
            // first of the following one, so a neighbour check also covers the joins.
            for (int look : StreetOf(*road)->Looks(side)) looks.push_back(look);
        }
        return looks;
    }

    void RunFor(double seconds) {
        // The small allowance keeps rounding in the summed clock from costing an extra frame.
        const double end = engine().GetClock().Time() + seconds - 1e-9;
        while (engine().GetClock().Time() < end) engine().RunFrame();
    }
};

TEST_F(StreetTest, EverySegmentDressesItsLotsFromKitsThatLoad) {
    auto manager = Manager();
    ASSERT_EQ(manager->roads.size(), 4u);
    auto& library = context().Single<engine::ModelLibrary>();
    for (const auto& road : manager->roads) {
        auto street = StreetOf(*road);
        ASSERT_NE(street, nullptr) << road->Object().Name();
        // Copies the buildings before adding props and road, so the component's own list keeps its
        // size for the check below.
        std::vector<std::string> paths = street->buildings;
        paths.insert(paths.end(), street->props.begin(), street->props.end());
        paths.push_back(street->road);
        EXPECT_GE(street->buildings.size(), 6u) << "enough looks that a street need not repeat";
        for (const auto& path : paths) {
            auto model = library.Get(path);
            ASSERT_NE(model, nullptr) << path;
            EXPECT_FALSE(model->meshes.empty()) << path;
        }
        for (int side = 0; side < 2; ++side) {
            const auto looks = street->Looks(side);
            EXPECT_EQ(static_cast<int>(looks.size()), street->lots);
            // A negative look marks a lot without a building; none may remain once the ring is
            // built.
            EXPECT_TRUE(std::none_of(looks.begin(), looks.end(), [](int look) { return look < 0; }));
        }
    }
}

// Samples both sides 30 times over about 38 s of running. Each sample compares every building with
// the one before it along the whole ring, and the samples are kept to show at the end that the
// street really varied.
TEST_F(StreetTest, NoTwoNeighbouringBuildingsLookAlikeAcrossJoinsAsTheRingRecycles) {
    auto manager = Manager();
    manager->StartGame();
    std::vector<std::vector<int>> seen;
    for (int check = 0; check < 30; ++check) {
        RunFor(check == 0 ? 0.05 : 1.3);  // 6.5 units a check: about four recycles in a row of five
        for (int side = 0; side < 2; ++side) {
            const auto looks = SideAlongTheRing(*manager, side);
            for (std::size_t i = 1; i < looks.size(); ++i) {
                EXPECT_NE(looks[i], looks[i - 1]) << "check " << check << ", side " << side << ", lot " << i;
            }
            seen.push_back(looks);
        }
    }
    EXPECT_GE(manager->gate, 3 + 6) << "the ring has recycled many times";
    // A new run puts the segments back in their slots: still no neighbours alike.
    manager->StartGame();
    // Gives the streets a few frames to dress for the positions the restart has put them in.
    RunFor(0.05);
    for (int side = 0; side < 2; ++side) {
        const auto looks = SideAlongTheRing(*manager, side);
        for (std::size_t i = 1; i < looks.size(); ++i) EXPECT_NE(looks[i], looks[i - 1]) << "after the reset, lot " << i;
    }
    // Sorting comes first because std::unique drops only adjacent duplicates. Of the 60 lists
    // gathered, both sides together, at least 12 must differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 12) << "the street keeps changing";
}

TEST_F(StreetTest, DressingDrawsNothingFromTheGamesGenerator) {
    auto manager = Manager();
    RunFor(0.05);
    const auto before = StreetOf(*manager->roads[1])->Looks(0);
    // The same seed is used twice: once before the streets dress, once straight before a draw. The
    // two numbers agree only if dressing left the generator's sequence where it was. The run is
    // not started here.
    engine().GetRandom().Seed(5);
    // Every segment jumps a ring's length, as a recycle moves it: all of them dress anew.
    for (const auto& road : manager->roads) road->GetTransform().Translate({-GameMgr::roadDistance * 4, 0, 0});
    engine().RunFrame();
    const int after = engine().GetRandom().Range(0, 1 << 30);
    engine().GetRandom().Seed(5);
    EXPECT_EQ(after, engine().GetRandom().Range(0, 1 << 30)) << "the road's layouts draw as they did";
    // Shows that the street did dress anew; without this, equal numbers would prove nothing.
    EXPECT_NE(StreetOf(*manager->roads[1])->Looks(0), before);
}

TEST_F(StreetTest, BuildingsAndPropsStandClearOfTheRoad) {
    auto manager = Manager();
    RunFor(0.05);
    constexpr float kRoadHalfWidth = 1.2f;  // the asphalt between the kerbs, world units
    int checked = 0;
    for (const auto& road : manager->roads) {
        const auto* lots = road->Object().FindByPath("street-lots");
        ASSERT_NE(lots, nullptr);
        for (const auto& lot : lots->Children()) {
            if (lot->Name() == "road") continue;  // the kerbs and lamps themselves
            auto renderer = lot->GetComponent<engine::ModelMeshRenderer>();
            // Stops the test before the bounds are read through a missing renderer or model.
            ASSERT_TRUE(renderer && renderer->model) << lot->Name();
            const glm::mat4 world = lot->GetTransform().LocalToWorld();
            const glm::vec3 lo = renderer->model->boundsMin, hi = renderer->model->boundsMax;
            float nearest = 1e9f;
            for (int c = 0; c < 8; ++c) {
                // The three bits of c choose the low or high bound on x, y and z: c = 5 takes
                // hi.x, lo.y and hi.z. Transforming the corners, not just the bounds, takes a
                // lot's rotation and scale into account.
                const glm::vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
                // The middle of the road lies at z = 0, so the absolute world z of a corner is its
                // distance from it on either side.
                nearest = std::min(nearest, std::abs(glm::vec3(world * glm::vec4(corner, 1)).z));
            }
            EXPECT_GT(nearest, kRoadHalfWidth) << lot->Name() << " reaches " << nearest << " from the middle";
            ++checked;
        }
    }
    // Four segments with five buildings and two props on each of two sides make 4 * 14 = 56. The
    // count would expose a loop that passed because it found too little to check.
    EXPECT_EQ(checked, 4 * (2 * 5 + 2 * 2));
}

TEST_F(StreetTest, WhatIsWhollyBehindTheCameraIsLeftOutUntilItComesIntoView) {
    auto manager = Manager();
    manager->roads[0]->GetTransform().SetLocalPosition({20, GameMgr::SEGMENT_Y, 0});  // mostly passed
    manager->roads[1]->GetTransform().SetLocalPosition({60, GameMgr::SEGMENT_Y, 0});  // wholly passed
    auto eye = engine().CreateObject("camera");
    auto camera = eye->AddComponent<engine::Camera>();
    // Set before the frames that decide what to hide, together with the position and angles below.
    camera->main = true;
    eye->GetTransform().SetPosition({9.06f, -1.16f, 0});
    eye->GetTransform().SetEulerAngles({12, -90, 0});  // the run camera's look down the road
    RunFor(0.05);

    // Whether a lot's whole box lies behind the camera's plane, by its eight corners.
    const auto wholly_behind = [&](const engine::SceneObject& lot, const engine::ModelMeshRenderer& renderer) {
        const glm::mat4 world = lot.GetTransform().LocalToWorld();
        const glm::vec3 lo = renderer.model->boundsMin, hi = renderer.model->boundsMax;
        const glm::vec3 at = eye->GetTransform().Position(), forward = eye->GetTransform().Forward();
        // One corner in front of the camera's plane is enough to keep a lot; a corner exactly on
        // the plane counts as behind.
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
            if (glm::dot(glm::vec3(world * glm::vec4(corner, 1)) - at, forward) > 0) return false;
        }
        return true;
    };
    std::vector<std::shared_ptr<engine::ModelMeshRenderer>> leftOut;
    for (const auto& road : manager->roads) {
        for (const auto& lot : road->Object().FindByPath("street-lots")->Children()) {
            auto renderer = lot->GetComponent<engine::ModelMeshRenderer>();
            // Lots that are still drawn are not judged here. This loop guards against hiding
            // something visible, and the count after it against hiding too little.
            if (renderer->Enabled()) continue;
            EXPECT_TRUE(wholly_behind(*lot, *renderer)) << road->Object().Name() << "/" << lot->Name();
            leftOut.push_back(renderer);
        }
    }
    // The 15 are the ten buildings, four props and the road piece of the segment at x 60; at least
    // four more must come from the one at x 20.
    EXPECT_GE(leftOut.size(), 4u + 15) << "the passed segment's buildings, every lot of the other";
    for (const auto& lot : manager->roads[1]->Object().FindByPath("street-lots")->Children()) {
        EXPECT_FALSE(lot->GetComponent<engine::ModelMeshRenderer>()->Enabled()) << lot->Name();
    }

    eye->GetTransform().SetEulerAngles({12, 90, 0});  // turned round: all of that is in view
    RunFor(0.05);
    // Checks the same renderers again, so hiding must be undone when the view changes and not last
    // until the next recycle.
    for (const auto& renderer : leftOut) EXPECT_TRUE(renderer->Enabled()) << renderer->Object().Name();
}

}  // namespace
